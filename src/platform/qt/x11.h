#pragma once
// Small helpers over Qt's own xcb connection, for what Qt does not offer.

#include <xcb/xcb.h>

#include <string>
#include <vector>

namespace zuna::qt {

// Qt's connection to the X server, nullptr when the application does not run on xcb.
xcb_connection_t* xConnection();
xcb_window_t xRoot();
xcb_atom_t atom(const char* name);
// A property's raw bytes (format 8) or 32-bit items, empty when absent or on any error.
std::string propertyBytes(xcb_window_t w, xcb_atom_t property, xcb_atom_t type);
std::vector<uint32_t> propertyLongs(xcb_window_t w, xcb_atom_t property, xcb_atom_t type);
bool hasProperty(xcb_window_t w, xcb_atom_t property);
// Waits until the X server has handled every request sent so far.
void sync();

}  // namespace zuna::qt
