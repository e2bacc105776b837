#pragma once
// The bottom of the settings dialog: the two usage examples, which demonstrate the running
// mascot itself and then cancel the dialog, the link to the program's page, and the version
// picture, which opens the settings file in zuna's editor.

#include <cstdint>
#include <string>

#include "state/platform.h"

namespace zuna {

struct Form1;
class Form2Logic;

// The link label and the version picture as the examples' logic reaches them.
class Form2ExtrasView {
public:
    virtual ~Form2ExtrasView() = default;
    // The address the link opens, whole (its caption shows it as a person reads it, and
    // shortened to fit).
    virtual std::string linkAddress() const = 0;
    // Sets the link's text colour (0x00BBGGRR) and repaints the label before returning.
    virtual void setLinkColour(uint32_t rgb) = 0;
    virtual void setPictureToolTip(const std::string& text) = 0;
    // The dialog's window.
    virtual WinId handle() const = 0;
};

// The page the link opens: the address built in, or else the README shipped beside the
// executable, as a file address.
std::string HomeUrl(const Form1& f);
// The link's tooltip, naming that page.
std::string HomeUrlTip();
// An address as a person reads it: a file address as the path it names, its percent-encoded
// bytes decoded; any other address as it stands.
std::string ReadableAddress(const std::string& address);
// The program's version as "major.minor.revision".
std::string VersionText();

// 0: "これこれの例", 1: "ハエのたかるﾃﾞｽｸﾄｯﾌﾟ"; both end by pressing Cancel. Another index
// does nothing.
void Cmd_EX_Click(Form1& f, Form2Logic& dialog, int Index);
// The link: red at once, then the page opens.
void Lab_URL_Click(Form1& f, Form2ExtrasView& view);
// The version picture's tooltip, rebuilt at every mouse move over it.
void Img_HAN_MouseMove(Form1& f, Form2ExtrasView& view);
// The version picture: the settings file opens in zuna's editor.
void Img_HAN_Click(Form1& f);

}  // namespace zuna
