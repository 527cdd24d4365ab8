#pragma once
// Comparing the selected taxa: which they are, where their cells differ,
// and each character's line as the comparison screen (compare_view.h)
// shows it.

#include <string>
#include <vector>

#include "core/data_matrix.h"

namespace nuxa {

inline constexpr int mostComparedTaxa = 15;

std::vector<int> selected_taxa(const core::DataMatrix& m);

// True when any of the taxa's cells in character c differs from the first one's.
bool cells_differ(const core::DataMatrix& m, const std::vector<int>& taxa, int c);

// "Char %d: %28s :" for the character, cut to the 38 columns it may fill.
std::string compare_line(const core::DataMatrix& m, int c);

}  // namespace nuxa
