#pragma once
// The selected taxa side by side, one character per line, the lines where
// they differ in the hilight colour.

#include <string>
#include <vector>

#include "core/data_matrix.h"
#include "nuxa/screen/text_screen.h"

namespace nuxa {

inline constexpr int mostComparedTaxa = 15;

std::vector<int> selected_taxa(const core::DataMatrix& m);

// True when any of the taxa's cells in character c differs from the first one's.
bool cells_differ(const core::DataMatrix& m, const std::vector<int>& taxa, int c);

// "Char %d: %28s :" for the character, cut to the 38 columns it may fill.
std::string compare_line(const core::DataMatrix& m, int c);

// The comparison screen, a page of characters at a time; Esc at a page's
// end stops it. More than 15 selected taxa are refused with a message.
void compare_taxa(TextScreen& s, const core::DataMatrix& m);

}  // namespace nuxa
