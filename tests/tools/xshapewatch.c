/* Watches a window's shape and properties change, with the X server's own times, for end-to-end
 * tests that measure how long each shape shows: zuna-test-xshapewatch WINDOW-ID SECONDS.
 * Prints "ready TIME" once it listens, then one "shape TIME X Y W H" per change of the bounding
 * shape (its extents, in window coordinates) and one "property NAME TIME" per property change,
 * for SECONDS seconds; TIME is the server's time in milliseconds. */
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

static double now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

static void print_atom(xcb_connection_t* c, xcb_atom_t atom, xcb_timestamp_t time) {
    xcb_get_atom_name_reply_t* r = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), NULL);
    if (!r) return;
    printf("property %.*s %u\n", xcb_get_atom_name_name_length(r), xcb_get_atom_name_name(r),
           (unsigned)time);
    free(r);
}

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    xcb_window_t w = (xcb_window_t)strtoul(argv[1], NULL, 0);
    const double seconds = atof(argv[2]);
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) return 1;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    if (!shape || !shape->present) return 1;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_void_cookie_t ck = xcb_change_window_attributes_checked(c, w, XCB_CW_EVENT_MASK, &mask);
    if (xcb_request_check(c, ck)) return 1;
    xcb_shape_select_input(c, w, 1);
    /* A property change of our own gives the server's time now: the start of the watch. */
    const char* name = "ZUNA_TEST_WATCH";
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    if (!a) return 1;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, a->atom, XCB_ATOM_STRING, 8, 1, "1");
    xcb_flush(c);
    setvbuf(stdout, NULL, _IOLBF, 0);
    const double end = now() + seconds;
    struct pollfd pfd = {xcb_get_file_descriptor(c), POLLIN, 0};
    while (now() < end) {
        xcb_generic_event_t* e;
        while ((e = xcb_poll_for_event(c))) {
            const int type = e->response_type & 0x7F;
            if (type == shape->first_event + XCB_SHAPE_NOTIFY) {
                const xcb_shape_notify_event_t* s = (const xcb_shape_notify_event_t*)e;
                if (s->shape_kind == XCB_SHAPE_SK_BOUNDING && s->affected_window == w)
                    printf("shape %u %d %d %u %u\n", (unsigned)s->server_time, s->extents_x,
                           s->extents_y, s->extents_width, s->extents_height);
            } else if (type == XCB_PROPERTY_NOTIFY) {
                const xcb_property_notify_event_t* p = (const xcb_property_notify_event_t*)e;
                if (p->atom == a->atom)
                    printf("ready %u\n", (unsigned)p->time);
                else
                    print_atom(c, p->atom, p->time);
            }
            free(e);
        }
        if (xcb_connection_has_error(c)) return 1;
        const int left = (int)((end - now()) * 1000);
        if (left > 0) poll(&pfd, 1, left < 50 ? left : 50);
    }
    return 0;
}
