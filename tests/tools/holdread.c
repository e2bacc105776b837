/* Preloaded into a program by end-to-end tests, to hold it in the middle of reading one file:
 * with ZUNA_TEST_HOLD=PATH in the environment, a read of a descriptor that was opened on PATH
 * waits for as long as the file PATH.hold exists, and the first read that waits makes the file
 * PATH.held, so that the test knows where the program stands. Everything else passes through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef int (*open_fn)(const char*, int, ...);
typedef int (*openat_fn)(int, const char*, int, ...);
typedef int (*close_fn)(int);
typedef ssize_t (*read_fn)(int, void*, size_t);

/* The next definition of a libc function (dlsym gives an object pointer). */
#define REAL(var, name)                          \
    do {                                         \
        if (!(var)) {                            \
            void* sym_ = dlsym(RTLD_NEXT, name); \
            memcpy(&(var), &sym_, sizeof sym_);  \
        }                                        \
    } while (0)

#define MAX_HELD 16
static int held[MAX_HELD];
static int held_count;

static const char* target(void) {
    const char* p = getenv("ZUNA_TEST_HOLD");
    return p && *p ? p : NULL;
}

static int opened(int fd, const char* path) {
    const char* t = target();
    if (fd >= 0 && t && path && strcmp(path, t) == 0 && held_count < MAX_HELD)
        held[held_count++] = fd;
    return fd;
}

static int is_held(int fd) {
    for (int i = 0; i < held_count; ++i)
        if (held[i] == fd) return 1;
    return 0;
}

#define OPEN_LIKE(name)                               \
    int name(const char* path, int flags, ...) {      \
        static open_fn real;                          \
        REAL(real, #name);                            \
        va_list ap;                                   \
        va_start(ap, flags);                          \
        const int mode = va_arg(ap, int);             \
        va_end(ap);                                   \
        return opened(real(path, flags, mode), path); \
    }
OPEN_LIKE(open)
OPEN_LIKE(open64)

#define OPENAT_LIKE(name)                                  \
    int name(int dir, const char* path, int flags, ...) {  \
        static openat_fn real;                             \
        REAL(real, #name);                                 \
        va_list ap;                                        \
        va_start(ap, flags);                               \
        const int mode = va_arg(ap, int);                  \
        va_end(ap);                                        \
        return opened(real(dir, path, flags, mode), path); \
    }
OPENAT_LIKE(openat)
OPENAT_LIKE(openat64)

int close(int fd) {
    static close_fn real;
    REAL(real, "close");
    for (int i = 0; i < held_count; ++i)
        if (held[i] == fd) held[i] = held[--held_count];
    return real(fd);
}

static void mark_held(void) {
    static int marked;
    if (marked) return;
    marked = 1;
    char mark[4096];
    snprintf(mark, sizeof mark, "%s.held", target());
    static open_fn real_open;
    static close_fn real_close;
    REAL(real_open, "open");
    REAL(real_close, "close");
    const int m = real_open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (m >= 0) real_close(m);
}

ssize_t read(int fd, void* buf, size_t n) {
    static read_fn real;
    REAL(real, "read");
    if (is_held(fd)) {
        char hold[4096];
        snprintf(hold, sizeof hold, "%s.hold", target());
        while (access(hold, F_OK) == 0) {
            mark_held();
            const struct timespec ten_ms = {0, 10 * 1000 * 1000};
            nanosleep(&ten_ms, NULL);
        }
    }
    return real(fd, buf, n);
}
