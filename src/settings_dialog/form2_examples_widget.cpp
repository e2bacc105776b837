/*
 * Connects the settings dialog's example buttons, link and version picture to the
 * toolkit-independent handlers. A small view adapter turns the handlers' requests into calls on
 * the dialog's labels, and installing sets the initial texts and picture before the callbacks.
 */
#include "settings_dialog/form2_examples_widget.h"

#include <QLabel>
#include <QPixmap>
#include <memory>

#include "core/settings.h"
#include "settings_dialog/form2_examples.h"
#include "settings_dialog/form2_widget.h"

namespace zuna {
namespace {

constexpr const char* kVersionPicture = "han.png";

class ExtrasView final : public Form2ExtrasView {
public:
    explicit ExtrasView(Form2& d) : d_(d) {}
    std::string linkCaption() const override { return d_.labURL()->text().toStdString(); }
    void setLinkColour(uint32_t rgb) override {
        QLabel* l = d_.labURL();
        QPalette p = l->palette();
        // Red sits in the lowest byte, so 0x000000FF becomes QColor(255, 0, 0).
        const QColor c(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
        p.setColor(QPalette::WindowText, c);
        p.setColor(QPalette::Text, c);
        l->setPalette(p);
        // Paints at once instead of waiting for the event loop, so the new colour shows before the
        // click handler goes on.
        l->repaint();
    }
    void setPictureToolTip(const std::string& text) override {
        d_.imgHAN()->setToolTip(QString::fromStdString(text));
    }
    WinId handle() const override { return static_cast<WinId>(d_.winId()); }

private:
    Form2& d_;
};

}  // namespace

void InstallExamples(Form1& f, Form2& d) {
    d.labURL()->setText(QString::fromStdString(HomeUrl(f)));
    d.labURL()->setToolTip(QString::fromStdString(HomeUrlTip()));
    const QPixmap han(QString::fromStdString(ExeFolderSlash(f) + kVersionPicture));
    // A picture that fails to load leaves the label as it was.
    if (!han.isNull()) d.imgHAN()->setPixmap(han);

    // The handlers live in the dialog, so the dialog outlives every call of them.
    auto view = std::make_shared<ExtrasView>(d);
    d.Cmd_EX_Click = [&f, &d](int index) { Cmd_EX_Click(f, d.logic(), index); };
    // The callbacks share ownership of the view but hold the form by reference, so the form must
    // outlive them.
    d.Lab_URL_Click = [&f, view] { Lab_URL_Click(f, *view); };
    d.Img_HAN_MouseMove = [&f, view] { Img_HAN_MouseMove(f, *view); };
    d.Img_HAN_Click = [&f] { Img_HAN_Click(f); };
}

}  // namespace zuna
