/* A preload library for the frame-cost script: logs the wall-clock time of
 * every pass of a GLFW program's event loop ("P", followed by the loop
 * thread's CPU time), of every buffer swap ("S", followed by the triangles
 * drawn since the last one and the fill of its indexed quads, in windows:
 * each quad's box clipped to the viewport, so a rotated quad counts its box)
 * and of every file opened through stdio ("F", followed by the file's path)
 * to the file named by FRAME_PROBE_LOG, one line each, so the script can find
 * the longest pause of the loop, count the frames shown and tell which pass
 * opened a given file. The program itself is not changed.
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

/* One log line: the mark, the wall-clock time and what follows it. */
static void mark(char what, const char* detail) {
    FILE* log = probe_log();
    struct timespec now;
    if (!log) return;
    clock_gettime(CLOCK_REALTIME, &now);
    fprintf(log, "%c %ld.%09ld%s%s\n", what, (long)now.tv_sec, now.tv_nsec, detail ? " " : "", detail ? detail : "");
}

void glfwPollEvents(void) {
    static void (*next)(void);
    if (!next) *(void**)&next = dlsym(RTLD_NEXT, "glfwPollEvents");
    /* The loop's thread's own CPU time follows the wall-clock time, so that a
     * pass can be told apart from waiting for a core on a busy machine. */
    struct timespec cpu;
    char text[32];
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    snprintf(text, sizeof text, "%ld.%09ld", (long)cpu.tv_sec, cpu.tv_nsec);
    mark('P', text);
    next();
}

static long triangles;
static double fill;
static int viewport_w = 1, viewport_h = 1;
static const char* vertex_array;
static int vertex_stride;

void glfwSwapBuffers(GLFWwindow* window) {
    static void (*next)(GLFWwindow*);
    char text[64];
    if (!next) *(void**)&next = dlsym(RTLD_NEXT, "glfwSwapBuffers");
    snprintf(text, sizeof text, "%ld %.3f", triangles, fill / ((double)viewport_w * viewport_h));
    triangles = 0;
    fill = 0;
    mark('S', text);
    next(window);
}

void glViewport(int x, int y, int w, int h) {
    static void (*next)(int, int, int, int);
    if (!next) *(void**)&next = dlsym(RTLD_NEXT, "glViewport");
    viewport_w = w > 0 ? w : 1;
    viewport_h = h > 0 ? h : 1;
    next(x, y, w, h);
}

/* Only two floats a vertex are followed: how a 2D renderer gives positions. */
void glVertexPointer(int size, unsigned type, int stride, const void* pointer) {
    static void (*next)(int, unsigned, int, const void*);
    if (!next) *(void**)&next = dlsym(RTLD_NEXT, "glVertexPointer");
    int two_floats = size == 2 && type == 0x1406 /* GL_FLOAT */;
    vertex_array = two_floats ? (const char*)pointer : NULL;
    vertex_stride = stride ? stride : 2 * (int)sizeof(float);
    next(size, type, stride, pointer);
}

static double clip(double v, double limit) { return v < 0 ? 0 : v > limit ? limit : v; }

/* Quads as two triangles (first, +1, +2, first, +2, +3): their boxes' areas. */
static void add_quad_fill(int count, const unsigned short* indices) {
    if (!vertex_array) return;
    for (int q = 0; q + 6 <= count; q += 6) {
        const unsigned short corner[4] = {indices[q], indices[q + 1], indices[q + 2], indices[q + 5]};
        double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
        for (int k = 0; k < 4; ++k) {
            const float* v = (const float*)(vertex_array + (size_t)corner[k] * vertex_stride);
            if (v[0] < x0) x0 = v[0];
            if (v[0] > x1) x1 = v[0];
            if (v[1] < y0) y0 = v[1];
            if (v[1] > y1) y1 = v[1];
        }
        fill += (clip(x1, viewport_w) - clip(x0, viewport_w)) * (clip(y1, viewport_h) - clip(y0, viewport_h));
    }
}

/* OpenGL's numbers for the primitives a 2D renderer draws with. */
enum { TRIANGLES = 4, TRIANGLE_FAN = 6, QUADS = 7 };

static void count_triangles(unsigned mode, int vertices) {
    if (mode == TRIANGLES)
        triangles += vertices / 3;
    else if (mode == TRIANGLE_FAN && vertices > 2)
        triangles += vertices - 2;
    else if (mode == QUADS)
        triangles += vertices / 4 * 2;
}

void glDrawElements(unsigned mode, int count, unsigned type, const void* indices) {
    static void (*next)(unsigned, int, unsigned, const void*);
    if (!next) *(void**)&next = dlsym(RTLD_NEXT, "glDrawElements");
    count_triangles(mode, count);
    if (mode == TRIANGLES && type == 0x1403 /* GL_UNSIGNED_SHORT */) add_quad_fill(count, indices);
    next(mode, count, type, indices);
}

void glDrawArrays(unsigned mode, int first, int count) {
    static void (*next)(unsigned, int, int);
    if (!next) *(void**)&next = dlsym(RTLD_NEXT, "glDrawArrays");
    count_triangles(mode, count);
    next(mode, first, count);
}

/* The log itself is opened through the real fopen, before any mark. */
static FILE* open_marked(const char* symbol, const char* path, const char* mode) {
    FILE* (*real)(const char*, const char*);
    *(void**)&real = dlsym(RTLD_NEXT, symbol);
    if (!real) return NULL;
    FILE* file = real(path, mode);
    static int logging;
    if (!logging) {
        logging = 1;
        mark('F', path);
        logging = 0;
    }
    return file;
}

FILE* fopen(const char* path, const char* mode) { return open_marked("fopen", path, mode); }
FILE* fopen64(const char* path, const char* mode) { return open_marked("fopen64", path, mode); }
