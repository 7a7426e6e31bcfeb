// The character-type locale and raw standard output, the same on Linux and
// in a page (whose standard output is the browser console).
#include "platform/platform.h"

#include <unistd.h>

#include <cerrno>
#include <clocale>

void plat_SetCharLocale() {
    if (!std::setlocale(LC_CTYPE, "en_US.UTF-8")) std::setlocale(LC_CTYPE, "");
}

void plat_WriteStdout(const char* bytes, int length) {
    while (length > 0) {
        ssize_t n = write(STDOUT_FILENO, bytes, (size_t)length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        length -= (int)n;
    }
}
