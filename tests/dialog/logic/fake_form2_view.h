#pragma once
// Form2's controls as plain variables. Like the widget, every set that changes something
// calls the logic's handler at once, so the handlers nest as they do on screen.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "dialog/logic/form2_logic.h"
#include "dialog/logic/form2_view.h"

namespace zuna::test {

// The colour a box shows before it is first judged: the system's window colour.
inline constexpr uint32_t kWindowColour = 0xFFFFFFFF;

class FakeForm2View final : public Form2View {
public:
    std::string text(TextBox b) const override { return texts[IndexOf(b)]; }
    void setText(TextBox b, const std::string& t) override {
        if (texts[IndexOf(b)] == t) return;
        texts[IndexOf(b)] = t;
        log.push_back("text " + std::to_string(IndexOf(b)) + " " + t);
        if (logic && !closed) logic->Change(b);
    }
    void setBackColor(TextBox b, uint32_t rgb) override { colours[IndexOf(b)] = rgb; }
    void setFocus(TextBox b) override {
        focus = IndexOf(b);
        log.push_back("focus " + std::to_string(IndexOf(b)));
        if (logic && !closed) logic->GotFocus(b);
    }
    void setCaption(Caption c, const std::string& t) override { captions[static_cast<int>(c)] = t; }
    void setScrollEnabled(bool on) override { scrollEnabled = on; }
    void setScrollRange(int min, int max) override {
        smin = min;
        smax = std::max(min, max);
        moveThumb(std::clamp(value, smin, smax));
    }
    void setScrollValue(int v) override { moveThumb(std::clamp(v, smin, smax)); }
    int scrollMin() const override { return smin; }
    int scrollMax() const override { return smax; }
    int scrollValue() const override { return value; }
    bool topChecked() const override { return checked; }
    void setTopChecked(bool on) override { checked = on; }
    float left() const override { return leftTwips; }
    float top() const override { return topTwips; }
    void move(float l, float t) override {
        leftTwips = l;
        topTwips = t;
    }
    void showOnTop() override { shown = true; }
    void close() override {
        if (closed) return;
        closed = true;
        shown = false;
        if (logic) logic->Form_QueryUnload();
    }
    WinId handle() const override { return 0x200002; }

    // The user's side.
    void type(TextBox b, const std::string& t) {
        focusBox(b);
        setText(b, t);
    }
    void focusBox(TextBox b) {
        if (focus != IndexOf(b)) setFocus(b);
    }
    // An arrow or a page step: the value moves and VScroll1_Change follows.
    void scrollTo(int v) { setScrollValue(v); }
    // Dragging the thumb: VScroll1_Scroll on the way, VScroll1_Change on release.
    void dragTo(int v) {
        v = std::clamp(v, smin, smax);
        if (v == value) return;
        value = v;
        if (logic) logic->VScroll1_Scroll();
        if (logic) logic->VScroll1_Change();
    }

    Form2Logic* logic = nullptr;
    std::array<std::string, kTextBoxCount> texts = {"*",  "0", "0.5", "5",  "Text2", "5",
                                                    "40", "0", "20",  "10", "20",    "20"};
    std::array<uint32_t, kTextBoxCount> colours = [] {
        std::array<uint32_t, kTextBoxCount> c;
        c.fill(RGB(192, 192, 192));
        c[IndexOf(TextBox::Text2_0)] = kWindowColour;
        return c;
    }();
    std::array<std::string, kCaptionCount> captions;
    bool scrollEnabled = false;
    int smin = 0, smax = 32767, value = 0;
    int scrollNotes = 0;  // VScroll1_Change notifications
    bool checked = false;
    float leftTwips = 0, topTwips = 0;
    bool shown = false, closed = false;
    int focus = -1;
    std::vector<std::string> log;

private:
    void moveThumb(int v) {
        if (v == value) return;
        value = v;
        ++scrollNotes;
        log.push_back("scroll " + std::to_string(v));
        if (logic && !closed) logic->VScroll1_Change();
    }
};

}  // namespace zuna::test
