// Process services in a page: the data is packed into the page's own file
// system at /data, nothing may block, and there are no signals or pages of
// memory to hand back.
#include "platform/platform.h"

#include <emscripten.h>

// The packed data is mounted at /data, so "the executable's folder" is the root.
std::string plat_ExecutableDir() { return std::string(); }

// The page's memory only grows; nothing can be handed back.
void plat_ReleasePages(void* block, size_t, unsigned char** first, unsigned char** last) {
    *first = *last = (unsigned char*)block;
}

void plat_ReturnLargeBlocks() {}

void plat_PreparePages(void*, size_t) {}

// The page's main thread must never block; the web host never sleeps.
void plat_SleepMs(int) {}

// A page has no signals: a fault is a trap that ends the module.
void plat_OnFatalSignal(void (*)(int)) {}

void plat_ExitNow(int code) { emscripten_force_exit(code); }

// A page loads no driver modules, and its builds run no leak checker.
void plat_KeepGraphicsDriversLoaded() {}
