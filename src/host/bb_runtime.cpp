/*
 * Implements the shared runtime: throwing runtime errors, converting text to and from integers,
 * ASCII and UTF-8, printing lines, and clearing large tables. Text conversions work one 16-bit
 * code unit at a time, and both print functions encode through bbStringToUtf8 before writing
 * bytes.
 */
#include "host/bb_runtime.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

void bbError(const String& message) { throw bbRuntimeError{message}; }

String bbStringFromInt(int value) {
    // Sixteen bytes hold the longest int, "-2147483648", which is 11 characters plus the
    // terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%i", value);
    return bbStringFromAscii(buf);
}

int bbStringToInt(const String& text) {
    size_t n = text.size() < 63 ? text.size() : 63;
    auto at = [&text](size_t i) { return (char)(text[i] & 0xff); };
    size_t i = 0;
    while (i < n && (at(i) == ' ' || (at(i) >= '\t' && at(i) <= '\r'))) ++i;
    bool negative = false;
    if (i < n && (at(i) == '+' || at(i) == '-')) negative = at(i++) == '-';
    unsigned wrapped = 0;
    // Accumulates in unsigned so overflow wraps modulo 2^32 instead of being undefined:
    // "4294967297" gives 1.
    for (; i < n && at(i) >= '0' && at(i) <= '9'; ++i) wrapped = wrapped * 10u + (unsigned)(at(i) - '0');
    // Negation also wraps: "-5" accumulates 5, and 0u - 5 converts back to -5.
    return negative ? (int)(0u - wrapped) : (int)wrapped;
}

String bbStringFromAscii(const char* text) {
    String out;
    // Going through unsigned char keeps bytes above 127 as 128 to 255 instead of sign-extending
    // them.
    for (; *text; ++text) out.push_back((char16_t)(unsigned char)*text);
    return out;
}

std::string bbStringToUtf8(const String& text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t unit : text) {
        unsigned c = unit;
        if (c < 0x80) {
            out.push_back((char)c);
        } else if (c < 0x800) {
            // Example: U+00E9 (233) gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
            out.push_back((char)(0xC0 | c >> 6));
            out.push_back((char)(0x80 | (c & 0x3F)));
        } else {
            out.push_back((char)(0xE0 | c >> 12));
            out.push_back((char)(0x80 | ((c >> 6) & 0x3F)));
            out.push_back((char)(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

String bbStringFromUtf8(const char* bytes, int length) {
    const unsigned char* p = (const unsigned char*)bytes;
    String out;
    // Decoding never yields more code units than input bytes.
    out.reserve(length);
    int i = 0;
    while (i < length) {
        unsigned c = p[i];
        if (c < 0x80) {
            out.push_back((char16_t)c);
            i += 1;
        } else if (c >= 0xC0 && c <= 0xDF && i + 1 < length && (p[i + 1] & 0xC0) == 0x80) {
            out.push_back((char16_t)((c & 0x1F) << 6 | (p[i + 1] & 0x3F)));
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF && i + 2 < length && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
            out.push_back((char16_t)((c & 0x0F) << 12 | (p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F)));
            i += 3;
        } else {
            // Not UTF-8 after all: take every byte as one 8-bit character.
            String latin;
            latin.reserve(length);
            // Restarts from the first byte, discarding every unit decoded so far.
            for (int k = 0; k < length; ++k) latin.push_back((char16_t)p[k]);
            return latin;
        }
    }
    return out;
}

void bbPrint(const String& text) {
    std::string bytes = bbStringToUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
    // Flushing makes each line appear at once, even when output is piped.
    std::fflush(stdout);
}

void bbPrintError(const String& text) {
    std::string line = bbStringToUtf8(text) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void bbClearTable(void* table, size_t bytes) {
    unsigned char *first, *last;
    plat_ReleasePages(table, bytes, &first, &last);
    unsigned char* start = (unsigned char*)table;
    // When no whole page was released, both ends move to the table's end, so the first memset
    // zeroes the whole table and the second zeroes nothing.
    if (first == last) first = last = start + bytes;
    std::memset(start, 0, (size_t)(first - start));
    std::memset(last, 0, (size_t)(start + bytes - last));
}
