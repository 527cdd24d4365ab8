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

constexpr const char* usageText =
    "usage: arbrix [options] [data file [tree file]]\n"
    "  --headless         no window; the screen lives in memory\n"
    "  --graphics=FORM    the tree screen in the terminal: auto (the window when\n"
    "                     there is a display, else the terminal in the best form\n"
    "                     it answers for), sixel, kitty, text (in the terminal\n"
    "                     even with a display) or none (the window or nothing)\n"
    "  --keys FILE        keyboard, mouse and joystick input from a key script\n"
    "  --transcript FILE  append every text written on the screen to FILE\n"
    "  --batch FILE       after start-up run the command lines of FILE, then leave\n"
    "  --dialect          read the later dialect ([01] cells, letter states, &[num]\n"
    "                     blocks) whatever the data file's name\n"
    "  --hennig86         read by Hennig86's rules alone, whatever the name\n"
    "  --nonadditive      characters without codes are nonadditive (the default\n"
    "                     for a .tnt file)\n"
    "  --additive         characters without codes are additive (the default for\n"
    "                     any other name)\n"
    "  --threads N        optimise on N threads (1 to 64; 1 keeps all work on one\n"
    "                     thread); by default one per core, at most 8\n"
    "  --help             this text\n"
    "  --version          the program's version\n"
    "A batch run ends with 0 when every line did what it says; otherwise with\n"
    "the code of the first line that did not: 40 a command not understood,\n"
    "41 a command refused (it came from a data file), 42 a command that failed\n"
    "(a file not written, a file not read, ...).\n";

// False, with `error` naming the problem, for an unknown option or one that
// lacks its file.
[[nodiscard]] bool parseOptions(const std::vector<std::string>& args, Options& options,
                                std::string& error);

// The data file's own settings file: everything from the first "." replaced
// by ".arx", or ".arx" appended when the name has no "."; folders in front
// of the name stay as they are.
std::string ownSettingsFileName(const std::string& dataFile);

}  // namespace arbrix
