#pragma once
// zuna-memo, the text editor the mascot shows its explanations in, by the names both sides use:
// the mascot starts it by its program name from its own folder and finds its window by its
// title. The X side of the link (the text area's property, the scroll message) is
// host/x11/edit_link.h, which includes this.

#include <string>
#include <string_view>

namespace zuna::editlink {

// The editor's executable, beside zuna's own.
inline constexpr const char* kProgram = "zuna-memo";
// The editor's own name, as its window title and its message boxes show it.
inline constexpr const char* kName = "メモ帳";

// The editor's window title while it shows a file under `fileName`: "NAME - メモ帳", or
// another editor name in place of kName.
std::string Title(std::string_view fileName, std::string_view editorName = kName);

}  // namespace zuna::editlink
