/* mapwatch: milliseconds from exec of a program to the first map of its window.
 *
 *   mapwatch [--match TEXT] [--timeout SECONDS] [--keep] -- PROGRAM ARG...
 *
 * Watches the root window for MapNotify (SubstructureNotify), then starts the program with
 * fork and execvp. The first top-level window mapped after that whose WM_CLASS, WM_NAME or
 * _NET_WM_NAME contains TEXT (on the window itself or, under a reparenting window manager,
 * on a window inside its frame) ends the watch; without --match any new top-level does.
 * Prints the milliseconds on standard output, then ends the program (SIGTERM, SIGKILL after a
 * second); with --keep it prints the milliseconds and the program's process id and leaves it
 * running; with --clock it prints, after the milliseconds, the exec and the map as CLOCK_MONOTONIC
 * milliseconds. Exit status 0 on a map, 1 on a timeout or when the program ends first. */

#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

/* True when the property's text holds needle (WM_CLASS holds two texts, both are searched). */
static int property_has(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, const char* needle) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), NULL);
    int found = 0;
    if (r && r->format == 8) {
        int len = xcb_get_property_value_length(r);
        const char* v = xcb_get_property_value(r);
        size_t n = strlen(needle);
        for (int i = 0; !found && i + (int)n <= len; ++i) found = memcmp(v + i, needle, n) == 0;
    }
    free(r);
    return found;
}

static int window_matches(xcb_connection_t* c, xcb_window_t w, const char* needle,
                          xcb_atom_t net_name, int depth) {
    if (property_has(c, w, XCB_ATOM_WM_CLASS, needle) ||
        property_has(c, w, XCB_ATOM_WM_NAME, needle) ||
        (net_name && property_has(c, w, net_name, needle)))
        return 1;
    if (depth == 0) return 0;
    xcb_query_tree_reply_t* t = xcb_query_tree_reply(c, xcb_query_tree(c, w), NULL);
    int found = 0;
    if (t) {
        xcb_window_t* kids = xcb_query_tree_children(t);
        for (int i = 0; !found && i < xcb_query_tree_children_length(t); ++i)
            found = window_matches(c, kids[i], needle, net_name, depth - 1);
        free(t);
    }
    return found;
}

static void end_child(pid_t pid) {
    kill(pid, SIGTERM);
    const struct timespec tick = {0, 10000000};
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, NULL, WNOHANG) == pid) return;
        nanosleep(&tick, NULL);
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
}

int main(int argc, char** argv) {
    const char* match = NULL;
    double timeout_s = 20;
    int keep = 0, show_clock = 0;
    int i = 1;
    for (; i < argc; ++i) {
        if (strcmp(argv[i], "--match") == 0 && i + 1 < argc)
            match = argv[++i];
        else if (strcmp(argv[i], "--timeout") == 0 && i + 1 < argc)
            timeout_s = atof(argv[++i]);
        else if (strcmp(argv[i], "--keep") == 0)
            keep = 1;
        else if (strcmp(argv[i], "--clock") == 0)
            show_clock = 1;
        else if (strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        } else
            break;
    }
    if (i >= argc) {
        fprintf(stderr,
                "usage: mapwatch [--match TEXT] [--timeout SECONDS] [--keep] [--clock] -- PROGRAM "
                "ARG...\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "mapwatch: cannot open the display\n");
        return 2;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t ck = xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_generic_error_t* err = xcb_request_check(c, ck);
    if (err) {
        fprintf(stderr, "mapwatch: cannot watch the root window\n");
        return 2;
    }
    xcb_atom_t net_name = intern(c, "_NET_WM_NAME");

    const double start = now_ms();
    pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        /* A program left running must not hold the caller's output open. */
        if (keep) {
            FILE* null = fopen("/dev/null", "w");
            if (null) {
                dup2(fileno(null), 1);
                dup2(fileno(null), 2);
            }
        }
        execvp(argv[i], argv + i);
        fprintf(stderr, "mapwatch: cannot start %s: %s\n", argv[i], strerror(errno));
        _exit(127);
    }

    const int fd = xcb_get_file_descriptor(c);
    const double deadline = start + timeout_s * 1e3;
    for (;;) {
        xcb_generic_event_t* ev;
        while ((ev = xcb_poll_for_event(c)) != NULL) {
            if ((ev->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const double t = now_ms();
                xcb_map_notify_event_t* m = (xcb_map_notify_event_t*)ev;
                if (m->event == root &&
                    (!match || window_matches(c, m->window, match, net_name, 3))) {
                    if (keep)
                        printf("%.2f %ld\n", t - start, (long)pid);
                    else if (show_clock)
                        printf("%.2f %.3f %.3f\n", t - start, start, t);
                    else
                        printf("%.2f\n", t - start);
                    fflush(stdout);
                    free(ev);
                    if (!keep) end_child(pid);
                    xcb_disconnect(c);
                    return 0;
                }
            }
            free(ev);
        }
        if (xcb_connection_has_error(c)) break;
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            fprintf(stderr, "mapwatch: %s ended before its window was mapped\n", argv[i]);
            xcb_disconnect(c);
            return 1;
        }
        if (now_ms() > deadline) {
            fprintf(stderr, "mapwatch: no window mapped within %.0f s\n", timeout_s);
            end_child(pid);
            xcb_disconnect(c);
            return 1;
        }
        struct pollfd p = {fd, POLLIN, 0};
        poll(&p, 1, 20);
    }
    end_child(pid);
    return 1;
}
