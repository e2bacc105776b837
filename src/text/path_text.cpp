/*
 * Splits and joins paths by looking only at the last slash or last character, so doubled slashes
 * elsewhere stay.
 */
#include "text/path_text.h"

namespace zuna {

std::string FolderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    // The cut below would leave an empty text for a file in the root folder.
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string NameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string WithTrailingSlash(std::string_view path) {
    std::string out(path);
    if (out.empty() || out.back() != '/') out += '/';
    return out;
}

std::string WithoutTrailingSlash(std::string_view path) {
    // Takes off a single slash: "a//" gives "a/".
    if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    return std::string(path);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    return WithTrailingSlash(folder).append(name);
}

}  // namespace zuna
