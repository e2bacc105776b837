/*
 * Keeps at most one open dialog, reusing it or making a new one whose handlers are installed
 * before it loads.
 */
#include "dialog/widgets/form2_host.h"

namespace zuna {

Form2Host::Form2Host(Form1& f, QWidget* parent) : f_(f), parent_(parent) {}

Form2Host::~Form2Host() {
    delete dialog_.data();
}

Form2* Form2Host::dialog() const {
    // A closed dialog can exist until Qt deletes it, so a live pointer alone does not mean open.
    return dialog_ && dialog_->isOpen() ? dialog_.data() : nullptr;
}

void Form2Host::showDialog(bool focusFolder) {
    Form2* d = dialog();
    if (d) {
        d->bringBack();
    } else {
        d = new Form2(f_, parent_);
        dialog_ = d;
        if (onCreate) onCreate(*d);
        d->load();
        if (!d->isOpen()) return;
    }
    if (focusFolder) d->focusBox(TextBox::Text2_0);
}

void Form2Host::mascotShown(WinId mascot) {
    if (Form2* d = dialog()) d->raiseOver(mascot);
}

void Form2Host::closeDialog() {
    if (Form2* d = dialog()) d->close();
}

}  // namespace zuna
