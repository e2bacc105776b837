#pragma once
// The controls of the settings dialog as rows: what each is, its name, the frame it stands in,
// its caption or first text and its rectangle in twips, with the text box, caption or click it
// stands for. The dialog makes them in this order, which is also their stacking (a later row
// lies over an earlier one) and the keyboard's order through them.

#include <iterator>
#include <string_view>

#include "dialog/logic/form2_texts.h"
#include "dialog/logic/form2_view.h"

namespace zuna {

// A rectangle in twips, relative to the control's parent.
struct Twips {
    int left, top, width, height;
};

// What a button does when clicked; the index goes with it (OK 0, Cancel 1, example 0 or 1).
enum class Click { None, Command1, Command2, CmdEx };

struct Form2Control {
    enum class Kind { Frame, Label, Picture, Edit, Check, Button, LowButton, Scroll };
    Kind kind;
    const char* name;
    const char* text;
    Twips at;
    const char* parent = nullptr;  // the frame it stands in, none for the dialog's face
    int box = -1;                  // an edit: its TextBox
    int caption = -1;              // a label: the Caption the logic writes through it
    Click click = Click::None;
    int index = 0;

    // The same control standing in a frame.
    constexpr Form2Control in(const char* frame) const {
        Form2Control c = *this;
        c.parent = frame;
        return c;
    }
};

namespace form2_rows {

using K = Form2Control::Kind;
namespace T = form2_text;

constexpr Form2Control Frame(const char* name, const char* title, Twips at) {
    return {K::Frame, name, title, at};
}
constexpr Form2Control Label(const char* name, const char* text, Twips at) {
    return {K::Label, name, text, at};
}
constexpr Form2Control Label(const char* name, const char* text, Twips at, Caption c) {
    return {K::Label, name, text, at, nullptr, -1, static_cast<int>(c)};
}
constexpr Form2Control Edit(const char* name, const char* text, Twips at, TextBox b) {
    return {K::Edit, name, text, at, nullptr, static_cast<int>(b)};
}
constexpr Form2Control Button(K kind, const char* name, const char* text, Twips at, Click click,
                              int index = 0) {
    return {kind, name, text, at, nullptr, -1, -1, click, index};
}

inline constexpr Form2Control kForm2Controls[] = {
    // Frames and sentence labels lie below the boxes laid over them: made first.
    Frame("Frame2", T::kFrame2, {60, 36, 4215, 1680}),
    Label("Label4_0", T::kSections[0], {144, 216, 2076, 192}, Caption::Label4_0),
    Label("Label2_0", T::kLabel2_0, {948, 504, 3072, 192}),
    Label("Label4_1", T::kSections[1], {144, 828, 1956, 192}, Caption::Label4_1),
    Label("Label2_1", T::kLabel2_1, {480, 1044, 3912, 192}),
    Label("Label4_2", T::kSections[2], {72, 1764, 1596, 192}, Caption::Label4_2),
    Label("Label1_0", T::kLabel1_0, {288, 2016, 1236, 228}),
    Label("Label3", T::kLabel3, {1440, 2016, 3516, 228}, Caption::Label3),
    Label("Label1_1", T::kLabel1_1, {588, 2556, 2568, 228}),

    Edit("Text1_0", "*", {510, 468, 336, 264}, TextBox::Text1_0),
    Edit("Text1_1", "0", {1230, 468, 336, 264}, TextBox::Text1_1),
    Edit("Text1_2", "0.5", {2415, 468, 480, 264}, TextBox::Text1_2),
    Edit("Text1_3", "5", {1320, 1008, 345, 264}, TextBox::Text1_3),
    {K::Check, "Chk_TOP", T::kChkTop, {144, 1368, 1776, 180}},
    Edit("Text2_0", T::kText2_0, {288, 2232, 2784, 264}, TextBox::Text2_0),
    Button(K::Button, "Command1", T::kCommand1, {3168, 2232, 480, 300}, Click::Command1),
    Edit("Text2_1", "5", {1812, 2520, 372, 264}, TextBox::Text2_1),

    Frame("Frame1", T::kFrame1, {72, 2916, 3120, 1812}),
    Label("Label4_3", T::kSections[3], {72, 252, 1020, 192}, Caption::Label4_3).in("Frame1"),
    Label("Label5_0", T::kLabel5_0, {1152, 252, 516, 192}).in("Frame1"),
    Label("Label5_2", T::kLabel5_2, {2088, 252, 720, 192}).in("Frame1"),
    Label("Label5_1", T::kLabel5_1, {1152, 540, 936, 192}).in("Frame1"),
    Label("Label4_4", T::kSections[4], {72, 828, 1596, 192}, Caption::Label4_4).in("Frame1"),
    Label("Label4_5", T::kSections[5], {72, 1152, 1596, 192}, Caption::Label4_5).in("Frame1"),
    Label("Label7_0", T::kLabel7_0, {1656, 1152, 804, 228}).in("Frame1"),
    Label("Label4_6", T::kSections[6], {72, 1476, 1596, 192}, Caption::Label4_6).in("Frame1"),
    Label("Label7_1", T::kLabel7_1, {1656, 1476, 804, 228}).in("Frame1"),
    Edit("Text3_0", "40", {1440, 216, 480, 264}, TextBox::Text3_0).in("Frame1"),
    Edit("Text3_1", "0", {2556, 216, 444, 264}, TextBox::Text3_1).in("Frame1"),
    Edit("Text3_2", "20", {1800, 504, 336, 264}, TextBox::Text3_2).in("Frame1"),
    Edit("Text3_3", "10", {1152, 792, 516, 264}, TextBox::Text3_3).in("Frame1"),
    Edit("Text3_4", "20", {1152, 1116, 516, 264}, TextBox::Text3_4).in("Frame1"),
    Edit("Text3_5", "20", {1152, 1440, 516, 264}, TextBox::Text3_5).in("Frame1"),

    {K::Scroll, "VScroll1", nullptr, {3852, 1800, 408, 2748}},
    Label("Label6_0", T::kLabel6, {3348, 1836, 480, 228}, Caption::Label6_0),
    Label("Label6_1", T::kLabel6, {3348, 4356, 480, 228}, Caption::Label6_1),

    Button(K::Button, "Command2_0", T::kOK, {3348, 4644, 912, 408}, Click::Command2, 0),
    Button(K::Button, "Command2_1", T::kCancel, {3348, 5148, 912, 408}, Click::Command2, 1),
    Frame("Frame3", T::kFrame3, {396, 4788, 2784, 876}),
    Button(K::LowButton, "Cmd_EX_0", T::kCmdEx0, {144, 216, 2532, 228}, Click::CmdEx, 0)
        .in("Frame3"),
    Button(K::LowButton, "Cmd_EX_1", T::kCmdEx1, {144, 504, 2532, 228}, Click::CmdEx, 1)
        .in("Frame3"),

    {K::Picture, "Img_HAN", nullptr, {72, 5400, 180, 228}},
    Label("Lab_URL", "", {72, 5724, 6564, 192}),
};

}  // namespace form2_rows

using form2_rows::kForm2Controls;
inline constexpr int kForm2ControlCount = static_cast<int>(std::size(kForm2Controls));

// The row of a control, -1 for a name that has none.
constexpr int RowOf(std::string_view name) {
    for (int i = 0; i < kForm2ControlCount; ++i)
        if (name == kForm2Controls[i].name) return i;
    return -1;
}

namespace form2_rows {

// Every name once; every parent a frame of an earlier row; every text box and every caption
// on exactly one row, so that the dialog reaches each of them.
constexpr bool RowsHold() {
    int boxes[kTextBoxCount] = {}, captions[kCaptionCount] = {};
    for (int i = 0; i < kForm2ControlCount; ++i) {
        const Form2Control& c = kForm2Controls[i];
        if (RowOf(c.name) != i) return false;
        if (c.parent) {
            const int p = RowOf(c.parent);
            if (p < 0 || p >= i || kForm2Controls[p].kind != K::Frame) return false;
        }
        if ((c.box >= 0) != (c.kind == K::Edit) || c.box >= kTextBoxCount) return false;
        if (c.caption >= kCaptionCount || (c.caption >= 0 && c.kind != K::Label)) return false;
        if (c.box >= 0) ++boxes[c.box];
        if (c.caption >= 0) ++captions[c.caption];
    }
    for (int n : boxes)
        if (n != 1) return false;
    for (int n : captions)
        if (n != 1) return false;
    return true;
}
static_assert(RowsHold(), "a control row names a missing frame, a box or caption twice or not");

}  // namespace form2_rows

}  // namespace zuna
