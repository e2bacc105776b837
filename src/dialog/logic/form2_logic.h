#pragma once
// The settings dialog Form2 without its window: loading the fields from the mascot, judging
// each change, the one scroll bar that serves the active field, OK, Cancel, closing and the
// folder choice. It reaches the controls only through Form2View, whose notifications come
// back into the handlers below.

#include <array>
#include <cstdint>
#include <string>

#include "dialog/logic/fields.h"
#include "dialog/logic/form2_view.h"
#include "state/file_list.h"

namespace zuna {

struct Form1;

// The folder-browse dialog: a folder path ending in "/", or "" when the user cancelled.
// An initial folder that does not exist is ignored.
std::string Browse_Folder(Form1& f, WinId owner, const std::string& title,
                          const std::string& initial);

class Form2Logic {
public:
    Form2Logic(Form1& f, Form2View& view);

    // The dialog is created and shown.
    void Form_Load();
    // 0 is OK, 1 is Cancel.
    void Command2_Click(int index);
    // The dialog closes, whatever the cause.
    void Form_QueryUnload();
    // "..." beside the folder box.
    void Command1_Click();

    // Notifications of the controls.
    void Text1_Change(int index);
    void Text2_Change(int index);
    void Text3_Change(int index);
    void Text1_GotFocus(int index);
    void Text2_GotFocus(int index);
    void Text3_GotFocus(int index);
    void VScroll1_Change();
    void VScroll1_Scroll();
    // The same, addressed by box.
    void Change(TextBox b);
    void GotFocus(TextBox b);

    bool valid(TextBox b) const { return valid_[IndexOf(b)]; }
    bool active(TextBox b) const { return active_[IndexOf(b)]; }
    // The background a box shows for its flags.
    uint32_t backColor(TextBox b) const;

    int16_t ACTIVE_FIELD = 0;
    int16_t RANGE_SETTING = 0;
    // The motion values as they stood when the dialog loaded (SAVE.MOV_KORE_DX, ...), which
    // Cancel puts back.
    MotionSettings SAVE;

    // Counts the pictures of a folder, like the mascot's own list.
    FileList File1;

private:
    void activate(TextBox b);
    void Dim_Field();
    void Scroll_To_Text();
    void setValid(TextBox b, bool on);
    void setActive(TextBox b, bool on);
    void judgeFolder();
    bool checkBeforeCommit();
    void commit();
    ScreenPixels screenPixels() const;

    Form1& f_;
    Form2View& view_;
    std::array<bool, kTextBoxCount> valid_{};
    std::array<bool, kTextBoxCount> active_{};
    bool filling_ = false;  // Form_Load fills the boxes first and judges them afterwards
};

}  // namespace zuna
