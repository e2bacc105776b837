#pragma once
// The mascot's modal dialogs on Qt: the message box and the file and folder choosers.

#include <string>

#include "state/platform.h"

class QWidget;

namespace zuna::qt {

class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* owner) : owner_(owner) {}
    void MsgBox(const std::string& text, const std::string& title) override;
    std::string getOpenFileName(OpenFileRequest& request) override;
    std::string getExistingDirectory(WinId owner, const std::string& title,
                                     const std::string& folder) override;

private:
    QWidget* owner_;
};

}  // namespace zuna::qt
