#pragma once
// What a program says and asks on the plain console before its own screen
// is up.

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// Writes the text and flushes, so that it shows before any wait for input.
void consoleWrite(std::FILE* out, std::string_view text);
// The first line a program prints: "<NAME> VERSION <version>".
void printBanner(std::FILE* out, std::string_view programName, std::string_view version);
// Reads one line, without its line end; false at the end of input.
[[nodiscard]] bool consoleReadLine(std::FILE* in, std::string& line);
// Asks "ENTER NAME OF DATA FILE: " and reads the answer; false at the end of input.
[[nodiscard]] bool askDataFileName(std::FILE* in, std::FILE* out, std::string& name);

}  // namespace platform
