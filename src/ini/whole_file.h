#pragma once
// A settings file read whole or not at all, and data written whole: shared by the settings
// writer and the copy that seeds a user's settings file.

#include <cstddef>
#include <string>
#include <string_view>

namespace zuna {

// A settings file of this program is a few kilobytes. Anything far larger is not one of ours:
// it reads as missing, a write refuses it rather than rewriting what it could not take in
// whole, and it is not copied.
inline constexpr std::size_t kMaxSettingsFileBytes = 4u << 20;

enum class FileLoad { Missing, Loaded, Refused };

// Reads a whole regular file of at most kMaxSettingsFileBytes into `out`. Missing: there is no
// such file; Refused: it is there but is a folder, a device, too large or unreadable. The file
// is opened without blocking, so that a FIFO under the name cannot hold the mascot.
FileLoad ReadWholeFile(const std::string& path, std::string& out);

// Writes all of `data` to `fd`, on through interruptions and short writes; false on an error.
bool WriteAll(int fd, std::string_view data);

// Flushes a folder to the disk, so that a name just renamed or linked into it is there after a
// crash; best effort.
void SyncFolder(const std::string& folder);

}  // namespace zuna
