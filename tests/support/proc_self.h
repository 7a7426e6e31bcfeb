// What this process holds right now, read from /proc/self, for tests and
// benchmarks that show resources are given back.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Entries of a folder of /proc/self: "task" counts threads, "fd" descriptors.
inline int ProcSelfCount(const char* folder) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string("/proc/self/") + folder)) {
        (void)entry;
        ++n;
    }
    return n;
}

// The private dirty memory of this process in kB: what it alone holds.
inline long ProcSelfPrivateDirtyKb() {
    std::ifstream in("/proc/self/smaps_rollup");
    std::string key;
    long kb = 0;
    while (in >> key) {
        if (key == "Private_Dirty:" && in >> kb) return kb;
        in.ignore(1 << 20, '\n');
    }
    return -1;
}

// The whole pages inside [block, block + bytes): how many there are, and how
// many of them are in memory. A page only ever read may count as in memory
// (it maps the system's shared zero page).
struct ResidentPages {
    size_t all, resident;
};
inline ResidentPages ResidentPagesOf(const void* block, size_t bytes) {
    uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    uintptr_t from = ((uintptr_t)block + page - 1) & ~(page - 1);
    uintptr_t to = ((uintptr_t)block + bytes) & ~(page - 1);
    if (to <= from) return {0, 0};
    std::vector<unsigned char> in((to - from) / page);
    if (mincore((void*)from, to - from, in.data()) != 0) return {0, 0};
    size_t n = 0;
    for (unsigned char c : in) n += c & 1;
    return {in.size(), n};
}
