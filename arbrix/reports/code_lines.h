#pragma once
// The character-code lines written after a matrix: weights, nonadditive and
// deactivated characters as ranges «first.last». Additive, active characters
// of weight 1 are what a reader assumes, so they are never written.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/data_matrix.h"

namespace arbrix {

using CharacterFlag = std::uint8_t core::CharacterInfo::*;

// Writes `prefix` before the first character whose flag equals `value`, then
// " j" or " j.k" for every maximal run of such characters. Returns the number
// of runs; nothing is written when it is 0.
int writeFlagRanges(std::string_view prefix, std::span<const core::CharacterInfo> characters,
                    CharacterFlag flag, int value, std::string& out);

// One "cc" line listing the characters of every weight other than 1, groups
// in the order in which each weight first occurs: "cc /2 0.1 /5 3;\n".
// Returns the number of groups.
int writeWeightCodes(std::span<const core::CharacterInfo> characters, std::string& out);

// The weight line, then "cc - ...;\n" and "cc ] ...;\n" where they list
// anything; with `additiveToo`, first "cc + ...;\n" for the additive
// characters, for files that may be read with nonadditive as the default.
void writeCharacterCodes(std::span<const core::CharacterInfo> characters, std::string& out,
                         bool additiveToo = false);

}  // namespace arbrix
