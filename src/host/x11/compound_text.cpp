/*
 * Hands the property's bytes to Xlib as an XTextProperty and returns the first string of the
 * converted list.
 */
#include "host/x11/compound_text.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace zuna::qt {

std::optional<std::string> CompoundTextToUtf8(_XDisplay* display, uint32_t encoding,
                                              const std::string& bytes) {
    if (!display) return std::nullopt;
    std::vector<unsigned char> value(bytes.begin(), bytes.end());
    XTextProperty p{};
    p.value = value.data();
    p.encoding = encoding;
    p.format = 8;
    p.nitems = value.size();
    char** list = nullptr;
    int count = 0;
    // Xlib asks the server for the encoding's atom once; it keeps it after.
    const int r = Xutf8TextPropertyToTextList(display, &p, &list, &count);
    std::optional<std::string> text;
    // A positive result counts the characters Xlib could not convert, with the list still usable,
    // so only negative codes give nullopt.
    if (r >= 0) text = std::string(count > 0 && list && list[0] ? list[0] : "");
    if (list) XFreeStringList(list);
    return text;
}

}  // namespace zuna::qt
