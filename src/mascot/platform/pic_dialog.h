#pragma once
// The picture dialog, which remembers the folder of the last picture chosen for every
// instance in the program section's "open folder".

#include <string>

#include "state/platform.h"

namespace zuna {

struct Form1;

inline constexpr const char* kPicDialogTitle = "絵の選択";

// The chosen picture's full path, or "" when the user cancels (nothing is written then).
std::string Select_Pic_File(Form1& f);
// The system's open-file dialog; the process's current folder is the same afterwards.
std::string Get_Open_File(Form1& f, WinId owner,
                          const std::vector<std::pair<std::string, std::string>>& filter,
                          const std::string& initialFolder, const std::string& title,
                          int& filterIndex);

}  // namespace zuna
