/*
 * Writes text with an immediate flush and reads lines byte by byte, so a question shows before its
 * answer is awaited.
 */
#include "platform/system/console.h"

#include <string>

namespace platform {

void consoleWrite(std::FILE* out, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
}

void printBanner(std::FILE* out, std::string_view programName, std::string_view version) {
    consoleWrite(out, std::string(programName) + " VERSION " + std::string(version) + "\n");
}

bool consoleReadLine(std::FILE* in, std::string& line) {
    line.clear();
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    // Only one carriage return goes, so "data.ss\r\n" gives "data.ss".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // An empty line still returns true, as its newline was read.
    return any;
}

bool askDataFileName(std::FILE* in, std::FILE* out, std::string& name) {
    consoleWrite(out, "\nENTER NAME OF DATA FILE: \n");
    return consoleReadLine(in, name);
}

}  // namespace platform
