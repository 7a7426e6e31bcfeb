// Files and local time on Linux.
#include "platform/platform.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// errno of the last failed file call of each thread, kept apart so that
// later library calls cannot change it before the caller asks.
static thread_local int lastFileError = 0;

// Records errno for the plat_FileError* queries and returns false, so a caller can write `ok ||
// Failed()` and return that in one expression.
static bool Failed() {
    lastFileError = errno;
    return false;
}

FILE* plat_OpenFile(const std::string& path, const char* mode) {
    FILE* file = std::fopen(path.c_str(), mode);
    if (!file) Failed();
    return file;
}

bool plat_ReadAll(FILE* file, std::string& out) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) out.append(chunk, n);
    // ferror tells a read error apart from end of file. On an error, `out` keeps the chunks
    // appended before it.
    return !std::ferror(file) || Failed();
}

int plat_WriteNewFile(const std::string& path, const std::string& bytes) {
    // O_CREAT with O_EXCL fails with EEXIST whenever anything already has the name, even a link to
    // nothing, so the bytes never go through a link.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        Failed();
        return -1;
    }
    bool whole = true;
    for (size_t done = 0; whole && done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += (size_t)n;
        } else if (n == 0 || errno != EINTR) {
            if (n == 0) errno = ENOSPC;
            whole = Failed();
        }
    }
    // A full disk may only show when the data goes down to it.
    while (whole && fsync(fd) != 0) {
        // fsync is retried after EINTR. Any other failure ends the write.
        if (errno != EINTR) whole = Failed();
    }
    // A close error counts only when nothing failed before, so the first recorded error is kept.
    if (close(fd) != 0 && whole) whole = Failed();
    if (whole) return 0;
    // unlink's own errno is never recorded, so the error queries still report why the write
    // failed.
    unlink(path.c_str());
    return -2;
}

bool plat_RealFile(const std::string& path, std::string& real) {
    struct stat entry;
    // A name lstat cannot read, or one that is not a link, stands for itself and returns true.
    if (lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) {
        real = path;
        return true;
    }
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) {
        real = resolved;
        return true;
    }
    Failed();
    // Reached only after realpath failed, and its errno is already saved. readlink adds no
    // terminator, so n gives the length, and a negative n leaves `real` empty.
    ssize_t n = readlink(path.c_str(), resolved, sizeof resolved);
    real.assign(resolved, n > 0 ? (size_t)n : 0);
    return false;
}

std::string plat_FileErrorText() { return std::strerror(lastFileError); }
bool plat_FileErrorIsMissing() { return lastFileError == ENOENT; }
bool plat_FileErrorIsFolder() { return lastFileError == EISDIR; }
bool plat_FileErrorIsTaken() { return lastFileError == EEXIST; }

bool plat_RenameFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 || Failed();
}

bool plat_RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0 || Failed(); }

void plat_LocalTime(int out[6]) {
    time_t now = time(nullptr);
    struct tm local;
    if (!localtime_r(&now, &local)) {
        // When localtime_r fails, all six fields read 0.
        for (int i = 0; i < 6; ++i) out[i] = 0;
        return;
    }
    // tm_year counts from 1900 and tm_mon from 0, so tm_mon 0 becomes month 1.
    out[0] = local.tm_year + 1900;
    out[1] = local.tm_mon + 1;
    out[2] = local.tm_mday;
    out[3] = local.tm_hour;
    out[4] = local.tm_min;
    out[5] = local.tm_sec;
}
