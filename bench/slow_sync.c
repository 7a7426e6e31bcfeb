/* A preload library for the score server's measurements: every fsync and
 * fdatasync takes SLOW_SYNC_MS milliseconds longer (default 2), as on a disk
 * that syncs slowly, so the cost of one commit per submission shows. The
 * program itself is not changed.
 *
 *   LD_PRELOAD=libslow_sync.so SLOW_SYNC_MS=2 program */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>

static void slow_down(void) {
    const char* text = getenv("SLOW_SYNC_MS");
    long ms = text ? atol(text) : 2;
    struct timespec delay = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&delay, &delay) != 0) {
    }
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    slow_down();
    return real(fd);
}

int fdatasync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    slow_down();
    return real(fd);
}
