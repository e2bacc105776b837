#include "dialog/widgets/form2_examples_widget.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <algorithm>
#include <memory>
#include <utility>

#include "dialog/logic/form2_examples.h"
#include "dialog/widgets/form2_widget.h"
#include "mascot/core/log.h"
#include "mascot/core/settings.h"

namespace zuna {
namespace {

constexpr const char* kVersionPicture = "han.png";

class ExtrasView final : public Form2ExtrasView {
public:
    ExtrasView(Form2& d, std::string address) : d_(d), address_(std::move(address)) {}
    std::string linkAddress() const override { return address_; }
    void setLinkColour(uint32_t rgb) override {
        QLabel* l = d_.labURL();
        QPalette p = l->palette();
        const QColor c(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
        p.setColor(QPalette::WindowText, c);
        p.setColor(QPalette::Text, c);
        l->setPalette(p);
        l->repaint();
    }
    void setPictureToolTip(const std::string& text) override {
        d_.imgHAN()->setToolTip(QString::fromStdString(text));
    }
    WinId handle() const override { return static_cast<WinId>(d_.winId()); }

private:
    Form2& d_;
    std::string address_;
};

}  // namespace

void InstallExamples(Form1& f, Form2& d) {
    // The address as a person reads it, cut in the middle where it would run past the
    // dialog's right edge (the label itself is wider than the dialog); the tooltip has it
    // whole, and a click opens the address itself.
    const std::string address = HomeUrl(f);
    const QString readable = QString::fromStdString(ReadableAddress(address));
    QLabel* link = d.labURL();
    link->setTextFormat(Qt::PlainText);
    const int room = std::min(link->width(), d.width() - 2 * link->x());
    link->setText(QFontMetrics(link->font()).elidedText(readable, Qt::ElideMiddle, room));
    link->setToolTip(QString::fromStdString(HomeUrlTip()) + QLatin1Char('\n') + readable);
    const std::string hanFile = ExeFolderSlash(f) + kVersionPicture;
    const QPixmap han(QString::fromStdString(hanFile));
    if (!han.isNull())
        d.imgHAN()->setPixmap(han);
    else
        qCWarning(lcPicture, "%s cannot be loaded: the settings dialog shows no version picture",
                  hanFile.c_str());

    // The handlers live in the dialog, so the dialog outlives every call of them.
    auto view = std::make_shared<ExtrasView>(d, address);
    d.Cmd_EX_Click = [&f, &d](int index) { Cmd_EX_Click(f, d.logic(), index); };
    d.Lab_URL_Click = [&f, view] { Lab_URL_Click(f, *view); };
    d.Img_HAN_MouseMove = [&f, view] { Img_HAN_MouseMove(f, *view); };
    d.Img_HAN_Click = [&f] { Img_HAN_Click(f); };
}

}  // namespace zuna
