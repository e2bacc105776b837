/* A peer for the CPU figures: a plain xcb client with a shaped window that circles like a
 * mascot, moved by a configure request of its position every 100 ms (radius 20 pixels, 0.4
 * radians a step). It paints nothing itself: the server fills the window with its
 * background pixel. */

#define _POSIX_C_SOURCE 200809L
#include <math.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

int main(void) {
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int home_x = 300, home_y = 200, w = 128, h = 162;
    xcb_window_t win = xcb_generate_id(c);
    const uint32_t values[] = {0xffd0b0, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, win, s->root, home_x, home_y, w, h, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char name[] = "zuna-bench-x-mover";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof name - 1, name);
    const char cls[] = "zuna-bench-x-mover\0zuna-bench-x-mover";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof cls, cls);
    /* No frame, as a mascot has none: the Motif hints' decorations off. */
    xcb_intern_atom_reply_t* motif =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 15, "_MOTIF_WM_HINTS"), NULL);
    if (motif) {
        const uint32_t hints[5] = {2, 0, 0, 0, 0};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, motif->atom, motif->atom, 32, 5, hints);
        free(motif);
    }
    /* The same ellipse as the Qt mover, one rectangle a row. */
    xcb_rectangle_t rows[162];
    for (int y = 0; y < h; ++y) {
        const double dy = (y - 81) / 75.0;
        const double half = dy * dy < 1 ? 60 * sqrt(1 - dy * dy) : 0;
        rows[y].x = (int16_t)(64 - half);
        rows[y].y = (int16_t)y;
        rows[y].width = (uint16_t)(2 * half);
        rows[y].height = 1;
    }
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED,
                         win, 0, 0, h, rows);
    xcb_map_window(c, win);
    xcb_flush(c);

    struct pollfd pfd = {xcb_get_file_descriptor(c), POLLIN, 0};
    float angle = 0;
    double next = now_ms() + 100;
    for (;;) {
        double wait = next - now_ms();
        if (wait > 0 && poll(&pfd, 1, (int)wait + 1) < 0) continue;
        xcb_generic_event_t* ev;
        while ((ev = xcb_poll_for_event(c))) free(ev);
        if (xcb_connection_has_error(c)) return 0;
        if (now_ms() < next) continue;
        next += 100;
        angle += 0.4f;
        if (angle > 6.28f) angle = 0;
        const uint32_t at[2] = {(uint32_t)(home_x + lround(20 * cos(angle))),
                                (uint32_t)(home_y + lround(20 * sin(angle)))};
        xcb_configure_window(c, win, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
        xcb_flush(c);
    }
}
