/*
 * Writes log lines: Escaped turns unsafe bytes into \xHH text, and LogLine stamps each line with
 * its UTC time.
 */
#include "scores/log.h"

#include <cstdio>
#include <ctime>

std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x20 || c > 0x7e || c == '\\') {
            char code[5];
            // Five bytes hold the backslash, x, two hex digits and the terminator, so byte 0x1b
            // becomes \x1b.
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        } else {
            out += (char)c;
        }
    }
    return out;
}

void LogLine(const std::string& line) {
    std::time_t now = std::time(nullptr);
    std::tm utc;
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::printf("%s %s\n", stamp, line.c_str());
}
