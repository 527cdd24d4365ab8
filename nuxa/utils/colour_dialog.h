#pragma once
// The colour dialog: a chart of the 128 attributes, the seven colour roles
// with their values, and the arrow keys moving the current role over the
// chart.

#include "nuxa/screen/text_screen.h"

namespace nuxa {

enum class ColourRole { text, hilight, select, current, menu, taxon, deactivated };
inline constexpr int colourRoleCount = 7;

int& role_colour(ColourScheme& k, ColourRole role);

// Runs until Esc; the values stay as set. `role` is the one edited last,
// where the next dialog starts.
void colour_dialog(TextScreen& s, ColourRole& role);

}  // namespace nuxa
