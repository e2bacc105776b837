#include "host/qt/qt_dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <algorithm>
#include <cstdio>

namespace zuna::qt {

namespace {
QString q(const std::string& s) {
    return QString::fromStdString(s);
}
}  // namespace

void QtDialogs::MsgBox(const std::string& text, const std::string& title) {
    // End-to-end tests cannot read a message box's text from the X server; they ask for a copy.
    static const bool echo = qEnvironmentVariableIntValue("ZUNA_ECHO_MESSAGES") == 1;
    if (echo) std::fprintf(stderr, "zuna message [%s] %s\n", title.c_str(), text.c_str());
    QMessageBox box(QMessageBox::NoIcon, q(title), q(text), QMessageBox::Ok, owner_);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

std::string QtDialogs::getOpenFileName(OpenFileRequest& r) {
    QStringList filters;
    for (const auto& [description, patterns] : r.filters)
        filters << q(description) + QStringLiteral(" (") + q(patterns) + QStringLiteral(")");
    const int index = std::max(1, std::min(r.filterIndex, static_cast<int>(filters.size()))) - 1;
    QString selected = filters.value(index);
    const QString path = QFileDialog::getOpenFileName(
        owner_, q(r.title), q(r.folder), filters.join(QStringLiteral(";;")), &selected);
    const int chosen = static_cast<int>(filters.indexOf(selected));
    if (chosen >= 0) r.filterIndex = chosen + 1;
    return path.isEmpty() ? std::string() : std::string(QFile::encodeName(path).constData());
}

std::string QtDialogs::getExistingDirectory(WinId owner, const std::string& title,
                                            const std::string& folder) {
    // The owner is the window that asked (the settings dialog, which stays on top), so the
    // chooser opens above it.
    QWidget* parent = owner ? QWidget::find(static_cast<WId>(owner)) : nullptr;
    const QString dir = QFileDialog::getExistingDirectory(parent ? parent : owner_, q(title),
                                                          q(folder), QFileDialog::ShowDirsOnly);
    return dir.isEmpty() ? std::string() : std::string(QFile::encodeName(dir).constData());
}

}  // namespace zuna::qt
