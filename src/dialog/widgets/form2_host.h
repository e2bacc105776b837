#pragma once
// The one settings dialog of a mascot process, as the mascot opens and closes it.

#include <QPointer>
#include <functional>

#include "dialog/widgets/form2_widget.h"
#include "state/platform.h"

class QWidget;

namespace zuna {

struct Form1;

class Form2Host final : public SettingsDialogHost {
public:
    // parent: the dialogs' parent widget; none keeps the dialog a window of its own, which
    // stays up while the mascot waits minimised.
    explicit Form2Host(Form1& f, QWidget* parent = nullptr);
    ~Form2Host() override;

    void showDialog(bool focusFolder) override;
    void closeDialog() override;

    // The open dialog, or none.
    Form2* dialog() const;
    // The mascot's window has been shown again: a window manager puts it on top of its layer,
    // above the dialog, which goes back above it.
    void mascotShown(WinId mascot);
    // Runs on every new dialog before it loads, to install its handlers.
    std::function<void(Form2&)> onCreate;

private:
    Form1& f_;
    QWidget* parent_;
    QPointer<Form2> dialog_;
};

}  // namespace zuna
