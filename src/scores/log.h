// The server's log: one line per event on standard output, each field safe
// to print whatever a client sent.
#pragma once

#include <string>

// The text with every control byte, DEL, byte above 0x7e and backslash
// written as \xHH, so that no client can start, end or colour a line.
std::string Escaped(const std::string& text);
// Prints "<UTC time> <line>" as one line; the line should be escaped.
void LogLine(const std::string& line);
