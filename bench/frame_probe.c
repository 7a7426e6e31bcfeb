/* A preload library for the frame-cost script: logs the wall-clock time of
 * every pass of a GLFW program's event loop ("P") and of every buffer swap
 * ("S") to the file named by FRAME_PROBE_LOG, one line each, so the script can
 * find the longest pause of the loop and count the frames shown. The program
 * itself is not changed.
 *
 *   LD_PRELOAD=libframe_probe.so FRAME_PROBE_LOG=/tmp/frames.log program */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct GLFWwindow GLFWwindow;

static FILE* probe_log(void) {
    static FILE* log;
    static int opened;
    if (!opened) {
        const char* path = getenv("FRAME_PROBE_LOG");
        opened = 1;
        log = path ? fopen(path, "w") : NULL;
        if (log) setvbuf(log, NULL, _IOLBF, 0);
    }
    return log;
}

static void mark(char what) {
    FILE* log = probe_log();
    struct timespec now;
    if (!log) return;
    clock_gettime(CLOCK_REALTIME, &now);
    fprintf(log, "%c %ld.%09ld\n", what, (long)now.tv_sec, now.tv_nsec);
}

void glfwPollEvents(void) {
    static void (*next)(void);
    if (!next) *(void**)&next = dlsym(RTLD_NEXT, "glfwPollEvents");
    mark('P');
    next();
}

void glfwSwapBuffers(GLFWwindow* window) {
    static void (*next)(GLFWwindow*);
    if (!next) *(void**)&next = dlsym(RTLD_NEXT, "glfwSwapBuffers");
    mark('S');
    next(window);
}
