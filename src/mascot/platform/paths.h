#pragma once
// Path helpers and file checks. "/" separates folders; a path is absolute when it begins
// with "/".

#include <string>

namespace zuna {

struct Form1;
class System;

// Mode "D": the part before the last "/"; mode "F": the part after it (letter case of the
// mode ignored). Without "/": "D" gives "" and "F" the whole path. Another mode shows the
// message "Error Get_Dir_or_Name$/" + mode and gives "".
std::string Get_Dir_or_Name(Form1& f, const std::string& path, const std::string& mode);
// Mode "+" appends a "/" unless there is one, "-" removes a final "/"; other modes change nothing.
std::string Fix_Path_Tail(const std::string& path, const std::string& mode);
// True when a file or folder of exactly that name exists.
bool Exist_File(System& sys, const std::string& name);
// True when the path is absolute and names an existing folder.
bool Exist_Folder(System& sys, const std::string& path);

}  // namespace zuna
