#pragma once
// Path texts, "/" between folders, taken apart and put together as text: nothing here asks
// the file system. The program's own path procedures (Get_Dir_or_Name, Fix_Path_Tail) keep
// their rules; these are the helpers the rest of the code shares.

#include <string>
#include <string_view>

namespace zuna {

// The folder a path names a file in: the text before its last "/", "/" for a name in the root
// folder, and "." for a name without "/" (a name in the current folder).
std::string FolderOf(std::string_view path);
// The name after the last "/", the whole path when there is none ("" for a path that ends in
// "/").
std::string NameOf(std::string_view path);
// The path with a final "/": added unless it ends with one already ("" gives "/").
std::string WithTrailingSlash(std::string_view path);
// The path without its final "/", when it has one ("/" gives "").
std::string WithoutTrailingSlash(std::string_view path);
// A name in a folder: the folder, one "/" unless the folder ends with one, the name (an empty
// folder gives "/" + name, as WithTrailingSlash does).
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace zuna
