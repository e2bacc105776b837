/* A stand-in top-level window for end-to-end tests: zuna-test-xwin TITLE
 * [mapped|iconic|withdrawn|orframe] [CLASS]. Sets _NET_WM_NAME (UTF-8), WM_NAME and WM_CLASS,
 * prints its id and waits until killed. "orframe" puts the window, with WM_STATE Normal, inside
 * an override-redirect frame of its own, as window managers such as icewm frame their clients. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

/* Asks the server for the atom of a name, creating it if it does not exist yet. The wait for the
   reply is a round trip, and a failed request gives XCB_ATOM_NONE. */
static xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s TITLE [mapped|iconic|withdrawn] [CLASS]\n", argv[0]);
        return 2;
    }
    const char* title = argv[1];
    const char* mode = argc > 2 ? argv[2] : "mapped";
    const char* cls = argc > 3 ? argv[3] : "TestWindow";
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int framed = strcmp(mode, "orframe") == 0;
    xcb_window_t parent = s->root;
    if (framed) {
        parent = xcb_generate_id(c);
        /* The values must stand in the order of their mask bits, lowest first: the background
           pixel, then override-redirect. */
        uint32_t frame_values[] = {s->black_pixel, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, parent, s->root, 10, 10, 128, 64, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, frame_values);
    }
    xcb_window_t w = xcb_generate_id(c);
    uint32_t values[] = {s->white_pixel};
    /* Inside the frame the window leaves 4 pixels at the left, right and bottom and 20 at the top:
       4 + 120 + 4 = 128 and 20 + 40 + 4 = 64, the frame's size. */
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, parent, framed ? 4 : 10, framed ? 20 : 10, 120,
                      40, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual, XCB_CW_BACK_PIXEL,
                      values);
    if (framed) {
        const uint32_t state[] = {1, 0}; /* NormalState, no icon window */
        xcb_atom_t wm_state = intern(c, "WM_STATE");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, wm_state, wm_state, 32, 2, state);
        xcb_map_window(c, parent);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, intern(c, "_NET_WM_NAME"),
                        intern(c, "UTF8_STRING"), 8, strlen(title), title);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        strlen(title), title);
    char klass[256];
    /* WM_CLASS holds two strings, instance and class, each ended by a null. The %c writes the
       first null, which n counts; the + 1 adds the last one. "TestWindow" gives 10 + 1 + 10 + 1 =
       22 bytes. */
    int n = snprintf(klass, sizeof klass, "%s%c%s", cls, 0, cls);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, n + 1,
                        klass);
    /* The hint has to be set before the window is mapped, since a window manager reads the initial
       state at that moment. */
    if (strcmp(mode, "iconic") == 0) {
        xcb_icccm_wm_hints_t hints;
        memset(&hints, 0, sizeof hints);
        xcb_icccm_wm_hints_set_iconic(&hints);
        xcb_icccm_set_wm_hints(c, w, &hints);
    }
    if (strcmp(mode, "withdrawn") != 0) xcb_map_window(c, w);
    xcb_flush(c);
    /* The reply comes only after the server has handled the requests before it, so the window
       exists once its id is printed. */
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
    printf("0x%x\n", w);
    fflush(stdout);
    for (;;) pause();
}
