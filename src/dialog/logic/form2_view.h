#pragma once
// The controls of the settings dialog Form2 as its logic sees them. The widget implements
// this interface over Qt controls, the tests over plain variables. An implementation relays
// the controls' notifications to Form2Logic synchronously, in the order the controls raise
// them, so that the handlers nest as they do on screen.

#include <cstdint>
#include <string>

#include "state/platform.h"

namespace zuna {

// The text boxes, in the order in which OK checks them.
enum class TextBox : int {
    Text1_0,  // hour, "*" for every hour
    Text1_1,  // minute
    Text1_2,  // duration, minutes with one decimal
    Text1_3,  // idle minutes
    Text2_0,  // picture folder
    Text2_1,  // switching interval
    // The motion fields Text3(k), one for each row of kMotionParameters (state/motions.h).
    Text3_0,  // rectangle width
    Text3_1,  // rectangle height
    Text3_2,  // rectangle step
    Text3_3,  // shake amplitude
    Text3_4,  // circle radius
    Text3_5,  // blink period, seconds with one decimal
};
inline constexpr int kTextBoxCount = static_cast<int>(TextBox::Text3_5) + 1;
constexpr int IndexOf(TextBox b) {
    return static_cast<int>(b);
}
constexpr TextBox BoxAt(int i) {
    return static_cast<TextBox>(i);
}

// The labels whose captions the logic writes.
enum class Caption : int {
    Label4_0,  // section captions with their marks
    Label4_1,
    Label4_2,
    Label4_3,
    Label4_4,
    Label4_5,
    Label4_6,
    Label3,    // picture count or folder error
    Label6_0,  // lower end of the scroll range
    Label6_1,  // upper end of the scroll range
};
inline constexpr int kCaptionCount = static_cast<int>(Caption::Label6_1) + 1;

// The dialog's outer size in twips.
inline constexpr float kForm2Width = 4392;
inline constexpr float kForm2Height = 5988;

// A colour as 0x00BBGGRR, red in the low byte.
constexpr uint32_t RGB(uint32_t r, uint32_t g, uint32_t b) {
    return r | (g << 8) | (b << 16);
}

class Form2View {
public:
    virtual ~Form2View() = default;

    virtual std::string text(TextBox b) const = 0;
    // Sets a box's text. A text that differs from the one it holds notifies the box's change
    // handler before this returns; the same text notifies nothing.
    virtual void setText(TextBox b, const std::string& text) = 0;
    virtual void setBackColor(TextBox b, uint32_t rgb) = 0;
    // Gives a box the keyboard focus; its GotFocus handler runs before this returns.
    virtual void setFocus(TextBox b) = 0;

    virtual void setCaption(Caption c, const std::string& text) = 0;

    // VScroll1. A range that moves the value into it, and a value set that differs from
    // the present one, notify VScroll1_Change before the call returns.
    virtual void setScrollEnabled(bool on) = 0;
    virtual void setScrollRange(int min, int max) = 0;
    virtual void setScrollValue(int value) = 0;
    virtual int scrollMin() const = 0;
    virtual int scrollMax() const = 0;
    virtual int scrollValue() const = 0;

    // Chk_TOP.
    virtual bool topChecked() const = 0;
    virtual void setTopChecked(bool on) = 0;

    // The dialog's outer left and top in twips.
    virtual float left() const = 0;
    virtual float top() const = 0;
    virtual void move(float left, float top) = 0;
    // Shows the dialog without making it modal, kept above other windows.
    virtual void showOnTop() = 0;
    // Closes the dialog; the logic's Form_QueryUnload runs as its closing procedure.
    virtual void close() = 0;
    virtual WinId handle() const = 0;
};

}  // namespace zuna
