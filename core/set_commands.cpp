// The matrix's character sets written as the later dialect's xgroup and
// blocks commands, and the runs of indices both they and NEXUS lists are
// made of.

#include "core/set_commands.h"

#include <algorithm>
#include <string>

namespace core {

std::string indexRuns(int count, const std::function<bool(int)>& flagged, int base, char joiner) {
    std::string out;
    for (int i = 0; i < count;) {
        if (!flagged(i)) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < count && flagged(last + 1)) ++last;
        out += " " + std::to_string(i + base);
        if (last > i) out += joiner + std::to_string(last + base);
        i = last + 1;
    }
    return out;
}

std::string setCommandsText(const DataMatrix& m) {
    std::string blocks, groups;
    int number = 0;
    for (std::size_t k = 0; k < m.characterSets.size(); ++k) {
        const CharacterSet& set = m.characterSets[k];
        const int index = static_cast<int>(k);
        if (set.partition == blocksPartition) {
            for (int c = 0; c < m.nchar; ++c)
                if (inCharacterSet(m, c, index)) {
                    blocks += " " + std::to_string(c);
                    break;
                }
            continue;
        }
        const std::string members = indexRuns(
            m.nchar, [&](int c) { return inCharacterSet(m, c, index); }, 0, '.');
        if (members.empty()) continue;
        groups += " =" + std::to_string(number);
        // A group's title is its name, unless the name is its own number.
        if (set.name != std::to_string(number)) {
            std::string title = set.name;
            std::replace(title.begin(), title.end(), ')', '_');
            groups += " (" + title + ")";
        }
        groups += members;
        ++number;
    }
    std::string out;
    if (!blocks.empty()) out += "blocks" + blocks + ";\n";
    if (!groups.empty()) out += "xgroup" + groups + ";\n";
    return out;
}

}  // namespace core
