/* Prints a window's geometry on the root and its SHAPE bounding rectangles, for end-to-end tests:
 * zuna-test-xshape WINDOW-ID. Output: "geometry X Y W H", "mapped 0|1", "viewable 0|1" (mapped
 * and every ancestor mapped), "shaped 0|1", then one "rect X Y W H" per rectangle, in window
 * coordinates. */
#include <stdio.h>
#include <stdlib.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    xcb_window_t w = (xcb_window_t)strtoul(argv[1], NULL, 0);
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    /* One look: held, the window cannot change between the reads (a mascot that hides, resizes
     * and reshapes for a new picture would otherwise give one picture's size and another's
     * shape). */
    xcb_grab_server(c);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), NULL);
    if (!g) return 1;
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, s->root, 0, 0), NULL);
    if (!t) return 1;
    printf("geometry %d %d %d %d\n", t->dst_x, t->dst_y, g->width, g->height);
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), NULL);
    printf("mapped %d\n", a && a->map_state != XCB_MAP_STATE_UNMAPPED);
    printf("viewable %d\n", a && a->map_state == XCB_MAP_STATE_VIEWABLE);
    xcb_shape_query_extents_reply_t* e =
        xcb_shape_query_extents_reply(c, xcb_shape_query_extents(c, w), NULL);
    printf("shaped %d\n", e ? e->bounding_shaped : 0);
    xcb_shape_get_rectangles_reply_t* r = xcb_shape_get_rectangles_reply(
        c, xcb_shape_get_rectangles(c, w, XCB_SHAPE_SK_BOUNDING), NULL);
    if (r) {
        xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(r);
        int n = xcb_shape_get_rectangles_rectangles_length(r);
        for (int i = 0; i < n; ++i)
            printf("rect %d %d %d %d\n", rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    }
    xcb_ungrab_server(c);
    xcb_flush(c);
    return 0;
}
