#pragma once
// The Qt log lines written while a LogCapture lives: it takes Qt's message handler, and gives
// the one before it back when it goes. One capture at a time.

#include <QLoggingCategory>
#include <QString>
#include <string>
#include <vector>

namespace zuna::test {

struct LogLine {
    QtMsgType type;
    std::string category;
    std::string text;
};

class LogCapture {
public:
    LogCapture() {
        Lines().clear();
        before_ = qInstallMessageHandler(Keep);
    }
    ~LogCapture() { qInstallMessageHandler(before_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return Lines(); }
    // The texts of one category's lines.
    std::vector<std::string> of(const std::string& category) const {
        std::vector<std::string> texts;
        for (const LogLine& l : Lines())
            if (l.category == category) texts.push_back(l.text);
        return texts;
    }

private:
    static std::vector<LogLine>& Lines() {
        static std::vector<LogLine> lines;
        return lines;
    }
    static void Keep(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        Lines().push_back({type, context.category ? context.category : "", text.toStdString()});
    }

    QtMessageHandler before_;
};

}  // namespace zuna::test
