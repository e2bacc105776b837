/*
 * Shell_Open hands just the file to the platform layer and returns its answer; window and
 * directory play no part.
 */
#include "behaviour/menu.h"

#include "core/form1.h"

namespace zuna {

void menu_popup_Click(Form1&, int16_t) {}
void Hukusei(Form1&) {}
std::string HukuseiArguments(Form1&) { return std::string(); }
bool Shell_Open(Form1& f, WinId, const std::string& file, const std::string&) {
    return f.P.sys->shellOpen(file);
}

}  // namespace zuna
