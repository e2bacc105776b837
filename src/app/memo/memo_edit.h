#pragma once
// The editor's text area: a plain text edit whose lines are the file's lines (no wrapping),
// all of one height, and which can scroll until its last line stands at the top.

#include <QPlainTextEdit>

namespace zuna::memo {

struct LineMetrics {
    int lineHeight = 0;  // device pixels from one line's top to the next
    int line0Top = 0;    // the top of line 0 relative to the viewport, device pixels
    int firstLine = 0;   // the first visible line
};

class MemoEdit : public QPlainTextEdit {
public:
    explicit MemoEdit(QWidget* parent = nullptr);

    LineMetrics lineMetrics() const;
    // Scrolls down by a number of lines (up when negative), within the scroll range.
    void scrollLines(qint64 lines);
    // The text as it is saved: the lines joined by "\n", every character kept as typed.
    QString text() const;
};

}  // namespace zuna::memo
