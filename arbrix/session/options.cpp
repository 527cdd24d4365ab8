#include "arbrix/session/options.h"

#include <cstdlib>

namespace arbrix {

bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
            options.headless = true;
        } else if (a == "--threads") {
            // A count from 1 (everything on one thread) to 64.
            char* end = nullptr;
            const long n = i + 1 < args.size() ? std::strtol(args[i + 1].c_str(), &end, 10) : 0;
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

std::string ownSettingsFileName(const std::string& dataFile) {
    // The rule looks at the file's own name only: a "." in a folder name
    // ("../data/moths.ss") must not cut the path short.
    const std::size_t slash = dataFile.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = dataFile.find('.', nameStart);
    if (dot == std::string::npos) return dataFile + ".arx";
    return dataFile.substr(0, dot) + ".arx";
}

}  // namespace arbrix
