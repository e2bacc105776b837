/* stallwatch: how long other clients wait on the X server. Makes one round trip after another
 * (GetInputFocus, 0.1 ms apart) on its own connection and prints each that took longer than
 * 1 ms as "START END" in CLOCK_MONOTONIC milliseconds, until its standard input closes. A
 * client that holds the server (GrabServer) shows as one long round trip. */
#define _POSIX_C_SOURCE 200809L
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <xcb/xcb.h>

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

int main(void) {
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) return 1;
    printf("ready\n");
    fflush(stdout);
    struct pollfd in = {0, POLLIN, 0};
    const struct timespec pause = {0, 100000};
    for (;;) {
        if (poll(&in, 1, 0) > 0) break; /* input or its end: stop */
        const double start = now_ms();
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
        const double end = now_ms();
        if (end - start > 1.0) {
            printf("%.3f %.3f\n", start, end);
            fflush(stdout);
        }
        nanosleep(&pause, NULL);
    }
    xcb_disconnect(c);
    return 0;
}
