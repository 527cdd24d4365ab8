#pragma once
// The command line of the tree program: the data file name and the options
// that drive it in tests.

#include <string>
#include <vector>

#include "arbrix/session/session.h"
#include "core/reader/reader.h"

namespace arbrix {

constexpr int usageReturnCode = 64;  // an option the program does not know
// Neither a window nor the terminal can show the tree screen.
constexpr int noScreenReturnCode = 50;
constexpr const char* noScreenMessage = "NO WINDOW OR TERMINAL TO DRAW IN";
constexpr const char* noScreenAdvice =
    "arbrix: run it in a terminal to see the tree there (--graphics=text for text\n"
    "        alone), or with --batch FILE to run the commands of FILE without a screen\n";

// The options of the tree program; the reading options are worded once for
// both programs (core::readingOptionsUsage).
std::string usageText();

// False, with `error` naming the problem, for an unknown option or one that
// lacks its file.
[[nodiscard]] bool parseOptions(const std::vector<std::string>& args, Options& options,
                                std::string& error);

// The data file's own settings file: everything from the first "." replaced
// by ".arx", or ".arx" appended when the name has no "."; folders in front
// of the name stay as they are.
std::string ownSettingsFileName(const std::string& dataFile);

}  // namespace arbrix
