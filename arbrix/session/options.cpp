/*
 * Turns the program's arguments into an Options record, and supplies the help text and the name of
 * a data file's settings file. parseOptions goes through the arguments once from left to right,
 * taking the following one as a value where an option needs it, and stops at the first problem.
 * The program's own options are tried first, then the reading options of core, and what remains is
 * an unknown option or a file name. Help and version only set flags, which leaves acting on them
 * to the caller.
 */
#include "arbrix/session/options.h"

#include <cstdlib>

namespace arbrix {

// The thread range and the graphics words given here are also checked or worded in parseOptions,
// so a change to either belongs in both places.
std::string usageText() {
    return std::string(
               "usage: arbrix [options] [data file [tree file]]\n"
               "  --headless         no window; the screen lives in memory\n"
               "  --graphics=FORM    the tree screen in the terminal: auto (the window when\n"
               "                     there is a display, else the terminal in the best form\n"
               "                     it answers for), sixel, kitty, text (in the terminal\n"
               "                     even with a display) or none (the window or nothing)\n"
               "  --keys FILE        keyboard, mouse and joystick input from a key script\n"
               "  --transcript FILE  append every text written on the screen to FILE\n"
               "  --batch FILE       after start-up run the command lines of FILE, then leave\n") +
           core::readingOptionsUsage +
           "  --threads N        optimise on N threads (1 to 64; 1 keeps all work on one\n"
           "                     thread); by default one per core, at most 8\n"
           "  --help             this text\n"
           "  --version          the program's version\n"
           "A batch run ends with 0 when every line did what it says; otherwise with\n"
           "the code of the first line that did not: 40 a command not understood,\n"
           "41 a command refused (it came from a data file), 42 a command that failed\n"
           "(a file not written, a file not read, ...).\n";
}

// Fields set before a failing argument keep their new values, so after false the options are only
// partly filled. When an option with a value is repeated, the last one counts.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances the loop's own index, so the file name is not read again as an argument. The
        // next word is taken as it stands, even one that starts with "--".
        auto fileFor = [&](std::string& target) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a file name";
                return false;
            }
            target = args[++i];
            return true;
        };
        if (a == "--headless") {
            options.headless = true;
        } else if (a == "--graphics" || a.starts_with("--graphics=")) {
            std::string value;
            if (a == "--graphics") {
                if (i + 1 < args.size()) value = args[++i];
            } else {
                value = a.substr(std::string_view("--graphics=").size());
            }
            if (!platform::parseGraphicsChoice(value, options.graphics)) {
                error = "option --graphics takes auto, sixel, kitty, text or none";
                return false;
            }
        } else if (a == "--keys") {
            if (!fileFor(options.keysFile)) return false;
        } else if (a == "--transcript") {
            if (!fileFor(options.transcriptFile)) return false;
        } else if (a == "--batch") {
            if (!fileFor(options.batchFile)) return false;
            // A batch run implies headless wherever --batch stands, as no option turns headless
            // off again.
            options.headless = true;
        } else if (a == "--threads") {
            // A count from 1 (everything on one thread) to 64.
            char* end = nullptr;
            const long n = i + 1 < args.size() ? std::strtol(args[i + 1].c_str(), &end, 10) : 0;
            // The test for a missing argument must stay first, since the next one reads args[i +
            // 1]. "abc" fails because nothing was converted, "8x" because text is left over, and 0
            // and 65 because of the range. A number too big for long comes back as the largest or
            // smallest long and fails there too.
            if (i + 1 >= args.size() || end == args[i + 1].c_str() || *end != '\0' || n < 1 ||
                n > 64) {
                error = "option --threads needs a count from 1 to 64";
                return false;
            }
            options.threads = static_cast<int>(n);
            ++i;
        } else if (a == "--help") {
            options.help = true;
        } else if (a == "--version") {
            options.version = true;
        } else if (core::applyReadingOption(a, options.dialect, options.nonadditive)) {
            continue;
        } else if (a.starts_with("--")) {
            // Has to follow the reading options, or those beginning with "--" would be refused
            // here.
            error = "unknown option " + a;
            return false;
        } else if (!options.dataFileGiven) {
            options.dataFile = a;
            options.dataFileGiven = true;
        } else if (options.treeFile.empty()) {
            options.treeFile = a;
        }
    }
    return true;
}

// "run.2.ss" becomes "run.arx", as the cut is at the first dot of the name, and "data/moths"
// becomes "data/moths.arx".
std::string ownSettingsFileName(const std::string& dataFile) {
    // The rule looks at the file's own name only: a "." in a folder name
    // ("../data/moths.ss") must not cut the path short.
    const std::size_t slash = dataFile.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // In "../data/moths.ss" the last slash is at 7, so the search starts at 8 and finds the dot at
    // 13, past the two in front.
    const std::size_t dot = dataFile.find('.', nameStart);
    if (dot == std::string::npos) return dataFile + ".arx";
    return dataFile.substr(0, dot) + ".arx";
}

}  // namespace arbrix
