/*
 * Builds the code lines by scanning the characters for runs that share one value of a one-byte
 * member. Weights and yes/no flags go through the same scanner, writeFlagRanges, whose count of
 * runs tells the caller whether a line was begun and needs its ";\n". Text is appended to `out`,
 * which is never cleared.
 */
#include "arbrix/reports/code_lines.h"

#include <array>
#include <limits>

#include "arbrix/reports/report_text.h"

namespace arbrix {

int writeFlagRanges(std::string_view prefix, std::span<const core::CharacterInfo> characters,
                    CharacterFlag flag, int value, std::string& out) {
    int runs = 0;
    const int n = static_cast<int>(characters.size());
    for (int j = 0; j < n; ++j) {
        if (characters[j].*flag != value) continue;
        int k = j;
        while (k + 1 < n && characters[k + 1].*flag == value) ++k;
        if (runs == 0) out += prefix;
        appendf(out, " %d", j);
        if (k > j) appendf(out, ".%d", k);
        ++runs;
        // Resumes at the end of the run; the loop's own increment then moves to the first
        // character not yet examined.
        j = k;
    }
    return runs;
}

int writeWeightCodes(std::span<const core::CharacterInfo> characters, std::string& out) {
    // Indexed by weight value: a weight is one byte, so every value has a slot.
    std::array<bool, std::numeric_limits<std::uint8_t>::max() + 1> seen{};
    int groups = 0;
    for (const core::CharacterInfo& ch : characters) {
        const int w = ch.weight;
        // Weights 5, 2, 5, 1 give " /5 0 2" at character 0 and " /2 1" at character 1; character 2
        // is skipped because its group already lists it.
        if (w == 1 || seen[static_cast<std::size_t>(w)]) continue;
        seen[static_cast<std::size_t>(w)] = true;
        if (groups == 0) out += "cc";
        std::string prefix;
        appendf(prefix, " /%d", w);
        writeFlagRanges(prefix, characters, &core::CharacterInfo::weight, w, out);
        ++groups;
    }
    if (groups > 0) out += ";\n";
    return groups;
}

void writeCharacterCodes(std::span<const core::CharacterInfo> characters, std::string& out,
                         bool additiveToo) {
    writeWeightCodes(characters, out);
    // `additiveToo` must be tested first, since the call writes to `out` while the condition is
    // evaluated.
    if (additiveToo &&
        writeFlagRanges("cc +", characters, &core::CharacterInfo::nonadditive, 0, out) > 0) {
        out += ";\n";
    }
    if (writeFlagRanges("cc -", characters, &core::CharacterInfo::nonadditive, 1, out) > 0) {
        out += ";\n";
    }
    if (writeFlagRanges("cc ]", characters, &core::CharacterInfo::deactivated, 1, out) > 0) {
        out += ";\n";
    }
}

}  // namespace arbrix
