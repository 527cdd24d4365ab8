/*
 * Collects the regular files of one folder whose names match a shell-style pattern, sorts them and
 * lays them out in padded columns above a total. A folder that cannot be opened yields no names,
 * so the result is then the count line alone.
 */
#include "platform/system/wide_listing.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace platform {

std::string wideListing(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) continue;
        std::string name = entry.path().filename().string();
        // DOS names match without regard to case.
        if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    constexpr std::size_t columnWidth = 16, perLine = 5;
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A line ends after its fifth name or the final one: seven names make lines of five and
        // two.
        bool last = (i + 1) % perLine == 0 || i + 1 == names.size();
        out += names[i];
        if (last) {
            out += '\n';
        } else {
            // "a.ss" is followed by 12 blanks; a name of 16 or more characters gets one, which
            // shifts the rest of its line.
            out.append(names[i].size() < columnWidth ? columnWidth - names[i].size() : 1, ' ');
        }
    }
    out += "        " + std::to_string(names.size()) + " File(s)\n";
    return out;
}

}  // namespace platform
