/*
 * Moves one file between disk and the text area, with the document's modified flag driving both
 * the title mark and the question on closing. load() keeps the format it decoded, and save()
 * encodes with it again. Closing runs through confirmDiscard(), which may call save(), so a failed
 * or cancelled save keeps the window open. An empty path_ stands for an untitled text: load() then
 * does nothing and save() asks for a name.
 */
#include "memo_window.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>

#include "host/x11/edit_link.h"
#include "memo_edit.h"

namespace zuna::memo {

namespace text {
// These are UTF-8 bytes, so each use goes through QString::fromUtf8. %1 takes the file's path or
// name, %2 the error's reason.
const char* const kUntitled = "無題";
const char* const kFileMenu = "ファイル(&F)";
const char* const kSave = "保存(&S)";
const char* const kQuit = "終了(&X)";
const char* const kCannotOpen = "ファイル「%1」を開けません。\n%2";
const char* const kNotUtf8 =
    "ファイル「%1」には UTF-8 として読めない部分があります。\n"
    "保存すると、その部分は置き換わります。";
const char* const kCannotSave = "ファイル「%1」を保存できません。\n%2";
const char* const kAskSave = "「%1」への変更内容を保存しますか?";
const char* const kSaveButton = "保存する(&S)";
const char* const kDiscardButton = "保存しない(&N)";
const char* const kCancelButton = "キャンセル";
const char* const kSaveAsTitle = "名前を付けて保存";
}  // namespace text

MemoWindow::MemoWindow(const QString& path) : edit_(new MemoEdit(this)), path_(path) {
    setCentralWidget(edit_);
    QMenu* file = menuBar()->addMenu(QString::fromUtf8(text::kFileMenu));
    QAction* save = file->addAction(QString::fromUtf8(text::kSave));
    save->setShortcut(QKeySequence::Save);
    // The local action hides the method's name, hence this->. The result can be dropped, as save()
    // shows its own failures.
    connect(save, &QAction::triggered, this, [this] { this->save(); });
    file->addSeparator();
    QAction* quit = file->addAction(QString::fromUtf8(text::kQuit));
    // close() raises closeEvent(), so quitting from the menu asks about unsaved changes too.
    connect(quit, &QAction::triggered, this, &QWidget::close);
    connect(edit_->document(), &QTextDocument::modificationChanged, this,
            &QWidget::setWindowModified);
    resize(720, 560);
    updateTitle();
}

QString MemoWindow::shownName() const {
    return path_.isEmpty() ? QString::fromUtf8(text::kUntitled) : QFileInfo(path_).fileName();
}

void MemoWindow::updateTitle() {
    // Qt shows "[*]" as an asterisk while the window is marked modified and as nothing otherwise.
    setWindowTitle(QStringLiteral("[*]") +
                   QString::fromStdString(editlink::Title(shownName().toStdString())));
}

void MemoWindow::load() {
    if (path_.isEmpty()) return;
    QFile f(path_);
    if (!f.exists()) return;  // a new file, made by the first save
    // A folder is never opened, so errorString() would hold no reason for it; that case brings its
    // own text.
    if (QFileInfo(path_).isDir() || !f.open(QIODevice::ReadOnly)) {
        const QString reason =
            QFileInfo(path_).isDir() ? QStringLiteral("Is a directory") : f.errorString();
        QMessageBox::warning(this, QString::fromUtf8(editlink::kName),
                             QString::fromUtf8(text::kCannotOpen).arg(path_, reason));
        // Saving an empty text over a file that could not be read would lose it.
        path_.clear();
        updateTitle();
        return;
    }
    const DecodedText d = DecodeText(f.readAll());
    // Kept for save(): "a\r\nb" is edited as "a\nb" and written with CR LF again. An untitled text
    // keeps the defaults, LF and no byte order mark.
    format_ = d.format;
    edit_->setPlainText(d.text);
    edit_->document()->setModified(false);
    // Setting an empty text marks the document changed, and clearing the mark then tells
    // nobody: the title learns it here.
    setWindowModified(false);
    if (!d.validUtf8)
        QMessageBox::warning(this, QString::fromUtf8(editlink::kName),
                             QString::fromUtf8(text::kNotUtf8).arg(shownName()));
}

bool MemoWindow::save() {
    if (path_.isEmpty()) {
        const QString chosen =
            QFileDialog::getSaveFileName(this, QString::fromUtf8(text::kSaveAsTitle));
        if (chosen.isEmpty()) return false;
        // The name stays even if the write below fails, so the next save goes to the same file
        // without asking.
        path_ = chosen;
        updateTitle();
    }
    // Written to a temporary file and renamed over the old one, so that a failed save never
    // leaves half a file.
    QSaveFile out(path_);
    bool ok = out.open(QIODevice::WriteOnly);
    if (ok) {
        const QByteArray bytes = EncodeText(edit_->text(), format_);
        ok = out.write(bytes) == bytes.size();
        // commit() does the rename and can itself fail. After a short write the comma expression
        // drops the temporary file and yields false, leaving the old file as it was.
        ok = ok ? out.commit() : (out.cancelWriting(), false);
    }
    if (!ok) {
        QMessageBox::warning(this, QString::fromUtf8(editlink::kName),
                             QString::fromUtf8(text::kCannotSave).arg(path_, out.errorString()));
        return false;
    }
    // Reached only after a successful commit, since this clears the title's mark and lets the
    // window close without a question.
    edit_->document()->setModified(false);
    return true;
}

bool MemoWindow::confirmDiscard() {
    if (!edit_->document()->isModified()) return true;
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(editlink::kName),
                    QString::fromUtf8(text::kAskSave).arg(shownName()), QMessageBox::NoButton,
                    this);
    QPushButton* saveButton =
        box.addButton(QString::fromUtf8(text::kSaveButton), QMessageBox::AcceptRole);
    QPushButton* discardButton =
        box.addButton(QString::fromUtf8(text::kDiscardButton), QMessageBox::DestructiveRole);
    QPushButton* cancelButton =
        box.addButton(QString::fromUtf8(text::kCancelButton), QMessageBox::RejectRole);
    box.setDefaultButton(saveButton);
    // Escape or closing the box counts as cancel, so neither loses the text.
    box.setEscapeButton(cancelButton);
    box.exec();
    // Choosing to save allows closing only if the save succeeds; cancelling its file dialog
    // returns false as well.
    if (box.clickedButton() == saveButton) return save();
    return box.clickedButton() == discardButton;
}

void MemoWindow::closeEvent(QCloseEvent* event) {
    if (confirmDiscard())
        event->accept();
    else
        event->ignore();
}

}  // namespace zuna::memo
