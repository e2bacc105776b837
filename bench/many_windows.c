/* many_windows: N ordinary top-level windows for the numbering benchmark. Creates and maps N
 * windows of 120 x 40 ("Other 1" ... "Other N" in _NET_WM_NAME and WM_NAME, WM_CLASS "Other"),
 * waits until the window manager has taken each into its frame (WM_STATE set), prints "ready"
 * and keeps them until its standard input closes. A window manager that has just announced
 * itself may not redirect maps yet: a window it has not taken within a second is mapped again. */
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <xcb/xcb.h>

static xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

int main(int argc, char** argv) {
    const int n = argc > 1 ? atoi(argv[1]) : 0;
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t net_name = intern(c, "_NET_WM_NAME"), utf8 = intern(c, "UTF8_STRING");
    const xcb_atom_t wm_state = intern(c, "WM_STATE");
    xcb_window_t* ws = calloc(n > 0 ? n : 1, sizeof *ws);
    for (int i = 0; i < n; ++i) {
        ws[i] = xcb_generate_id(c);
        const uint32_t values[] = {s->white_pixel};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, ws[i], s->root, (i * 37) % 900, (i * 53) % 700,
                          120, 40, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual,
                          XCB_CW_BACK_PIXEL, values);
        char title[32];
        const int len = snprintf(title, sizeof title, "Other %d", i + 1);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, ws[i], net_name, utf8, 8, len, title);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, ws[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            len, title);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, ws[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            12, "other\0Other\0");
        xcb_map_window(c, ws[i]);
    }
    xcb_flush(c);
    for (int managed = 0, tries = 0; managed < n; ++tries) {
        managed = 0;
        for (int i = 0; i < n; ++i) {
            xcb_get_property_reply_t* r = xcb_get_property_reply(
                c, xcb_get_property(c, 0, ws[i], wm_state, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), NULL);
            const int has = r && r->type != XCB_ATOM_NONE;
            free(r);
            managed += has;
            if (!has && tries % 50 == 49) {
                xcb_unmap_window(c, ws[i]);
                xcb_map_window(c, ws[i]);
            }
        }
        xcb_flush(c);
        if (managed < n) usleep(20000);
    }
    printf("ready\n");
    fflush(stdout);
    char buf[64];
    while (read(0, buf, sizeof buf) > 0) {
    }
    xcb_disconnect(c);
    return 0;
}
