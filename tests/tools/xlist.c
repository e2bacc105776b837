/* Lists every window of the display that has a caption, for end-to-end tests:
 * zuna-test-xlist [--pid]. Output: one "ID<TAB>CAPTION" per window (with --pid
 * "ID<TAB>PID<TAB>CAPTION", the pid from _NET_WM_PID, 0 when unset), the caption from
 * _NET_WM_NAME (UTF-8) or else WM_NAME, in tree order. The server is held during the walk, so
 * that a window the window manager moves between its frame and the root is listed once. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

static xcb_connection_t* c;
static xcb_atom_t net_wm_name, net_wm_pid, utf8;
static int with_pid;

static xcb_atom_t intern(const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

static int print_name(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, type, 0, 1024), NULL);
    int printed = 0;
    if (r && r->format == 8 && xcb_get_property_value_length(r) > 0) {
        printf("%u\t", w);
        if (with_pid) {
            xcb_get_property_reply_t* p = xcb_get_property_reply(
                c, xcb_get_property(c, 0, w, net_wm_pid, XCB_ATOM_CARDINAL, 0, 1), NULL);
            unsigned pid = 0;
            if (p && p->format == 32 && xcb_get_property_value_length(p) == 4)
                pid = *(const uint32_t*)xcb_get_property_value(p);
            free(p);
            printf("%u\t", pid);
        }
        printf("%.*s\n", xcb_get_property_value_length(r), (const char*)xcb_get_property_value(r));
        printed = 1;
    }
    free(r);
    return printed;
}

static void walk(xcb_window_t w) {
    if (!print_name(w, net_wm_name, utf8))
        print_name(w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
    xcb_query_tree_reply_t* t = xcb_query_tree_reply(c, xcb_query_tree(c, w), NULL);
    if (!t) return;
    xcb_window_t* k = xcb_query_tree_children(t);
    int n = xcb_query_tree_children_length(t);
    for (int i = 0; i < n; ++i) walk(k[i]);
    free(t);
}

int main(int argc, char** argv) {
    with_pid = argc > 1 && strcmp(argv[1], "--pid") == 0;
    c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) return 1;
    net_wm_name = intern("_NET_WM_NAME");
    net_wm_pid = intern("_NET_WM_PID");
    utf8 = intern("UTF8_STRING");
    xcb_grab_server(c);
    walk(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root);
    xcb_ungrab_server(c);
    xcb_flush(c);
    return 0;
}
