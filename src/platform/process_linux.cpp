// Process services on Linux: the executable's folder, memory, sleeping,
// fatal signals and exit.
#include "platform/platform.h"

#include <dlfcn.h>
#include <link.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>

#if defined(__SANITIZE_ADDRESS__)
#define PLAT_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLAT_LEAK_CHECKED 1
#endif
#endif

std::string plat_ExecutableDir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    std::string path(buf, (size_t)n);
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void plat_ReleasePages(void* block, size_t bytes, unsigned char** first, unsigned char** last) {
    uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    uintptr_t from = ((uintptr_t)block + page - 1) & ~(page - 1);
    uintptr_t to = ((uintptr_t)block + bytes) & ~(page - 1);
    if (from >= to || madvise((void*)from, to - from, MADV_DONTNEED) != 0) from = to = (uintptr_t)block;
    *first = (unsigned char*)from;
    *last = (unsigned char*)to;
}

void plat_ReturnLargeBlocks() {
    // A fixed threshold also stops the allocator from raising it after each
    // large free, which would put the next large blocks on the heap for good.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

void plat_PreparePages(void* block, size_t bytes) {
    uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    uintptr_t from = (uintptr_t)block & ~(page - 1);
    uintptr_t to = ((uintptr_t)block + bytes + page - 1) & ~(page - 1);
    madvise((void*)from, to - from, MADV_POPULATE_WRITE);
    // Under some hypervisors a page the system made ready still stops its
    // first touch on the host's own fault (18 ms for 10 MB): one read a page
    // takes that now too.
    for (uintptr_t p = from; p < to; p += page) (void)*(volatile const unsigned char*)p;
}

void plat_SleepMs(int milliseconds) {
    if (milliseconds <= 0) return;
    timespec left = {milliseconds / 1000, (long)(milliseconds % 1000) * 1000000L};
    // A signal may cut the sleep short; sleep on for what is left.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {}
}

static void (*fatalHandler)(int kind) = nullptr;

static void OnSignal(int sig) {
    int kind = sig == SIGSEGV  ? PLAT_SIGNAL_SEGV
               : sig == SIGILL ? PLAT_SIGNAL_ILL
               : sig == SIGFPE ? PLAT_SIGNAL_FPE
                               : PLAT_SIGNAL_OTHER;
    fatalHandler(kind);
    _exit(255);
}

void plat_OnFatalSignal(void (*handler)(int kind)) {
    fatalHandler = handler;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, nullptr);
    sigaction(SIGILL, &action, nullptr);
    sigaction(SIGFPE, &action, nullptr);
}

void plat_ExitNow(int code) { _exit(code); }

void plat_KeepGraphicsDriversLoaded() {
#ifdef PLAT_LEAK_CHECKED
    // Opening a loaded module again with RTLD_NODELETE pins it for the rest
    // of the process; RTLD_NOLOAD makes sure nothing new is loaded.
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            size_t length = name ? std::strlen(name) : 0;
            if (length > 7 && std::strcmp(name + length - 7, "_dri.so") == 0)
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}
