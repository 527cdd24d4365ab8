#pragma once
// Small text pieces every report and writer shares: printf-style appending,
// the one-character form of a state set, and names as files and screens
// show them.

#include <optional>
#include <string>
#include <string_view>

#include "core/data_matrix.h"

namespace arbrix {

// Appends printf-formatted text to `out`.
void appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// `v` with `places` decimals, or "-" when there is none (an index the
// tree leaves undefined, a support value never counted).
std::string decimalsOrDash(std::optional<double> v, int places);

// "?" for a missing set, otherwise the digit of its lowest state (so a
// polymorphic cell reads as its lowest state).
char stateCharacter(core::StateSet s);

// A name as a data file carries it: every blank as "_", padded with blanks to
// the longest name's length and followed by one blank, so that the state
// columns line up.
std::string paddedFileName(std::string_view name, int longestNameLength);

// A name as a report shows it: every "_" as a blank.
std::string shownName(std::string_view name);

// A text written between the quotes of a title or tree name. A quote would
// end the text early and a "$" would open a command block when the file is
// read again, so each becomes "_".
std::string quotedText(std::string_view text);

// The start date as it is kept for the tree matrices: "MM/DD/YY".
std::string startDateText(int year, int month, int day);

}  // namespace arbrix
