#pragma once
// The operating system's answers behind System's file and kernel queries, shared by the Qt
// side and the fakes (the unit tests work in real temporary folders).

#include <string>
#include <vector>

namespace zuna::os {

// True when a file or folder of exactly that name exists; a dangling or looping link does not.
bool FileExists(const std::string& path);
// True when the path names a folder, links followed.
bool IsFolder(const std::string& path);
// The names of the regular files (links followed) directly inside the folder, in no order;
// none when it cannot be read.
std::vector<std::string> ListFiles(const std::string& folder);
// The kernel's name and release ("Linux 6.1.0-13-amd64"); "" when unknown.
std::string KernelName();

}  // namespace zuna::os
