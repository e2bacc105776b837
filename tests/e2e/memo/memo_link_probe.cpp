// Drives the mascot's side of the editor link from the command line, for the end-to-end
// test, over a connection of its own:
//   find TOPLEVEL           the text area's window id (0 when none)
//   scroll AREA LINES       scrolls and waits for the editor's answer
//   origin AREA             "X Y": the area's top-left corner on the screen
//   linetop AREA LINE       the top of a line relative to the area
//   fields AREA             the published fields, as they stand
//   ink X Y W H             the screen rows (absolute) in the rectangle holding dark pixels

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/qt/editor/editor_windows_x11.h"
#include "host/x11/edit_link.h"
#include "host/x11/x11.h"

namespace {

using zuna::qt::TakeReply;

long Arg(char** argv, int i) {
    return std::strtol(argv[i], nullptr, 0);
}

int Usage() {
    std::fprintf(stderr, "usage: memo_link_probe find|scroll|origin|linetop|fields|ink ...\n");
    return 2;
}

int Fields(xcb_connection_t* c, xcb_window_t area) {
    const char* name = zuna::editlink::kAreaProperty;
    const auto a = TakeReply(xcb_intern_atom_reply, c,
                             xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name));
    if (!a) return 1;
    const auto r = TakeReply(xcb_get_property_reply, c,
                             xcb_get_property(c, 0, area, a->atom, XCB_ATOM_CARDINAL, 0, 16));
    if (!r) return 1;
    const auto* v = static_cast<const int32_t*>(xcb_get_property_value(r.get()));
    const int n = xcb_get_property_value_length(r.get()) / 4;
    for (int i = 0; i < n; ++i) std::printf(i ? " %d" : "%d", v[i]);
    std::printf("\n");
    return 0;
}

int Ink(xcb_connection_t* c, int x, int y, int w, int h) {
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto img =
        TakeReply(xcb_get_image_reply, c,
                  xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, s->root, static_cast<int16_t>(x),
                                static_cast<int16_t>(y), static_cast<uint16_t>(w),
                                static_cast<uint16_t>(h), ~0u));
    if (!img || img->depth != 24) return 1;
    const uint8_t* data = xcb_get_image_data(img.get());
    const int len = xcb_get_image_data_length(img.get());
    if (len < w * h * 4) return 1;
    std::string rows;
    for (int row = 0; row < h; ++row) {
        bool dark = false;
        for (int col = 0; col < w && !dark; ++col) {
            const uint8_t* p = data + (static_cast<std::size_t>(row) * w + col) * 4;
            dark = p[0] + p[1] + p[2] < 3 * 96;
        }
        if (dark) rows += (rows.empty() ? "" : " ") + std::to_string(y + row);
    }
    std::printf("%s\n", rows.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    zuna::EditorWindowsX11 link(c);
    const std::string cmd = argv[1];
    int rc = 0;
    if (cmd == "find") {
        std::printf("%lu\n", static_cast<unsigned long>(link.findTextArea(Arg(argv, 2))));
    } else if (cmd == "scroll" && argc == 4) {
        link.lineScroll(Arg(argv, 2), static_cast<int>(Arg(argv, 3)));
    } else if (cmd == "origin") {
        const zuna::POINT p = link.areaOrigin(Arg(argv, 2));
        std::printf("%d %d\n", p.x, p.y);
    } else if (cmd == "linetop" && argc == 4) {
        std::printf("%.0f\n", link.lineTop(Arg(argv, 2), static_cast<int>(Arg(argv, 3))));
    } else if (cmd == "fields") {
        rc = Fields(c, static_cast<xcb_window_t>(Arg(argv, 2)));
    } else if (cmd == "ink" && argc == 6) {
        rc = Ink(c, static_cast<int>(Arg(argv, 2)), static_cast<int>(Arg(argv, 3)),
                 static_cast<int>(Arg(argv, 4)), static_cast<int>(Arg(argv, 5)));
    } else {
        rc = Usage();
    }
    xcb_disconnect(c);
    return rc;
}
