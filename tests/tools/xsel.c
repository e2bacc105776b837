/* Tells whether a selection has an owner, for end-to-end tests: zuna-test-xsel NAME prints the
 * owner's window id in hex, or 0 when nobody owns it (a compositor owns _NET_WM_CM_S0). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) return 1;
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(argv[1]), argv[1]), NULL);
    if (!a) return 1;
    xcb_get_selection_owner_reply_t* o =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a->atom), NULL);
    if (!o) return 1;
    printf("0x%x\n", o->owner);
    free(o);
    free(a);
    xcb_disconnect(c);
    return 0;
}
