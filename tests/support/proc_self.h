// What this process holds right now, read from /proc/self, for tests and
// benchmarks that show resources are given back.
#pragma once

#include <filesystem>
#include <string>

// Entries of a folder of /proc/self: "task" counts threads, "fd" descriptors.
inline int ProcSelfCount(const char* folder) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string("/proc/self/") + folder)) {
        (void)entry;
        ++n;
    }
    return n;
}
