#pragma once
// The program's icon, which zuna and zuna-memo give every window of theirs.

#include <QIcon>
#include <string>

namespace zuna::qt {

// The icon from the pictures shipped in "icons/" of the executable's folder (given with its
// trailing "/"), in each size there is; empty when they are missing.
QIcon ProgramIcon(const std::string& exeFolder);

}  // namespace zuna::qt
