// The runtime every module shares: text, arrays, runtime errors.
#pragma once

#include <string>
#include <vector>

// Text is a sequence of 16-bit code units with value semantics.
typedef std::u16string String;

// Fixed-length arrays; an empty array is a valid value.
template <typename T>
using Array = std::vector<T>;

// A runtime error. An empty message is the normal way to quit (exit code 0);
// any other message ends the process with exit code -1 once it reaches the host.
struct bbRuntimeError {
    String message;
};

// An application error object thrown by game code; reaching a host entry point
// it ends the process as an uncaught exception.
struct bbThrowable {
    virtual ~bbThrowable() {}
};

[[noreturn]] void bbError(const String& message);

// Integers as plain decimal: "-12", "0", "305".
String bbStringFromInt(int value);
// At most the first 63 code units, each reduced to its low 8 bits; optional
// leading white space, an optional sign and decimal digits; no digits give 0.
int bbStringToInt(const String& text);

String bbStringFromAscii(const char* text);
// UTF-8 bytes of the text, one code unit at a time (a surrogate half becomes a
// three-byte sequence of its own).
std::string bbStringToUtf8(const String& text);
// Decodes UTF-8 with one- to three-byte sequences; anything malformed makes it
// fall back to one code unit per byte.
String bbStringFromUtf8(const char* bytes, int length);
inline String bbStringFromUtf8(const std::string& bytes) { return bbStringFromUtf8(bytes.data(), (int)bytes.size()); }

// Zeroes a large table of zero-initialised globals or a heap block for a
// fresh start: its whole pages go back to the system, reading as zero and
// taking no memory until written again; the partial pages at its ends are
// zeroed in place.
void bbClearTable(void* table, size_t bytes);

// Prints the text as UTF-8 plus a newline on standard output and flushes it.
void bbPrint(const String& text);
// One line on standard error, for trouble the player should hear of.
void bbPrintError(const String& text);
