#pragma once
// A list of the picture files directly inside one folder, like the hidden file-list control:
// names matching the pattern, letters compared without regard to case, sorted by name
// without regard to case, hidden files left out. Read from disk only by refresh().

#include <string>
#include <vector>

namespace zuna {

class System;

// The pattern of the picture lists of the mascot and the settings dialog.
inline constexpr const char* kPicturePattern = "*.bmp;*.jpg;*.jpeg;*.gif";

class FileList {
public:
    explicit FileList(std::string pattern = kPicturePattern) : pattern_(std::move(pattern)) {}
    void setPath(const std::string& folder) { path_ = folder; }
    const std::string& path() const { return path_; }
    // Reads the folder again through the system's listing.
    void refresh(System& sys);
    int count() const { return static_cast<int>(items_.size()); }
    const std::string& item(int i) const { return items_[static_cast<std::size_t>(i)]; }

private:
    std::string pattern_;
    std::string path_;
    std::vector<std::string> items_;
};

// True when a file name fits one of the ";"-separated wildcard patterns ("*", "?"),
// letters compared without regard to case.
bool FitsFilePattern(const std::string& name, const std::string& patterns);

}  // namespace zuna
