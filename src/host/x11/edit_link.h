#pragma once
// How the mascot and zuna-memo talk through the X server about the editor's text area. The
// editor's program name and window title are in edit_names/edit_names.h, included here: the
// two headers are the whole contract.
//
// The text area is a native child window of the editor's top-level window. It carries the
// property kAreaProperty (type CARDINAL, format 32) with the fields of AreaField, which the
// editor keeps up to date whenever the font, the scroll position, the text or the geometry
// change. Every position is in device pixels (the X server's, whatever scale either program
// runs at) relative to the area window's top-left corner, so that the area's origin on the
// screen plus the top of a line is where that line's text is drawn.
//
// The mascot scrolls the area by sending it the client message kScrollMessage (format 32):
// data32[0] the number of lines, signed (down is positive), data32[1] a request serial, not 0.
// The editor scrolls by that many lines, as far as the text allows (the last line can reach
// the top), and then writes the serial into AreaField::Serial, so that the sender can tell
// when the published metrics belong to the new position.

#include <cstdint>

#include "edit_names/edit_names.h"

namespace zuna::editlink {

inline constexpr const char* kAreaProperty = "_ZUNA_EDIT_AREA";
inline constexpr const char* kScrollMessage = "_ZUNA_EDIT_SCROLL";
inline constexpr uint32_t kVersion = 1;

enum AreaField : int {
    Version = 0,     // kVersion
    LineHeight = 1,  // pixels from the top of one line to the top of the next
    Line0Top = 2,    // the top of line 0, signed: negative when scrolled off above the area
    FirstLine = 3,   // the first visible line, counted from 0
    Serial = 4,      // the serial of the last scroll request handled, 0 before any
    FieldCount = 5,
};

}  // namespace zuna::editlink
