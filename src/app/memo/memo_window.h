#pragma once
// zuna-memo's main window: one text file in a plain text area, a File menu with save and
// quit, and a question before unsaved changes are lost.

#include <QMainWindow>
#include <QString>

#include "memo_file.h"

namespace zuna::memo {

class MemoEdit;

class MemoWindow : public QMainWindow {
public:
    // path: the file to edit; it need not exist yet. Empty: an untitled text.
    explicit MemoWindow(const QString& path);

    // Reads the file into the text area; shows why when it cannot.
    void load();
    MemoEdit* edit() const { return edit_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool save();
    // True when the window may close: nothing unsaved, or the user chose.
    bool confirmDiscard();
    void updateTitle();
    QString shownName() const;

    MemoEdit* edit_;
    QString path_;
    TextFormat format_;
};

}  // namespace zuna::memo
