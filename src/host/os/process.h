#pragma once
// Starting another program the way a desktop starts one: its arguments handed over as the bytes
// they are (a file name need not be UTF-8), never through a shell, and never waited for.

#include <cstdint>
#include <string>
#include <vector>

namespace zuna::os {

// Starts program with the arguments and does not wait for it. The process is no child of the
// caller (it is started through a short-lived intermediate process), runs in a session of its
// own with the caller's environment, current folder and standard channels, and with no signal
// blocked. A program without "/" is looked up in PATH. pid is the started process's id; false
// and pid 0 when it could not be started (not found, not executable, no process left), errno
// then telling why.
bool StartDetached(const std::string& program, const std::vector<std::string>& args, int64_t& pid);

}  // namespace zuna::os
