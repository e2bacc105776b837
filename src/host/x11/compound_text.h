#pragma once
// Captions in COMPOUND_TEXT, decoded by Xlib. Kept apart from Qt's headers, which Xlib's macros
// would break.

#include <cstdint>
#include <optional>
#include <string>

struct _XDisplay;

namespace zuna::qt {

// The first text of a COMPOUND_TEXT property value (encoding: the atom COMPOUND_TEXT) in UTF-8,
// by the conversion the programs that write it use themselves; UTF-8 whatever the locale.
// Characters without a UTF-8 form come out as Xlib's default character. nullopt when Xlib
// cannot convert the value at all.
std::optional<std::string> CompoundTextToUtf8(_XDisplay* display, uint32_t encoding,
                                              const std::string& bytes);

}  // namespace zuna::qt
