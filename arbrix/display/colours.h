#pragma once
// Colours of the cladogram: the state colours of character mode and the
// 16-entry palette the background command rearranges.

#include <array>

#include "core/data_matrix.h"
#include "core/settings.h"
#include "platform/graphics/palette.h"

namespace arbrix {

// Entry k colours state k in character mode; entry 16 a missing or tied state.
constexpr int missingStateColour = 16;
using StateColours = std::array<int, 17>;
// State 5 is blue, the one colour no other entry takes, so that it is not
// read as missing (CSM, magenta).
constexpr StateColours defaultStateColours = {7,  9,  2,  3,  4,  1,  6,  14, 8,
                                              12, 10, 11, 12, 13, 14, 15, 5};

// The settings CS0 to CS9 set entries 0 to 9; CSM entry 16 (at every redraw).
void takeStateColours(StateColours& colours, const core::Settings& s);

// The working palette and the default it restores entries from.
struct Palettes {
    platform::Palette working = platform::defaultPalette;
    platform::Palette byDefault = platform::defaultPalette;
    int changedEntry = 0;  // the entry the last background change swapped with entry 0
};

// The background becomes colour `number`: the entry changed last time is
// restored first, then entry 0 and `number` exchange their default colours.
void setBackgroundColour(Palettes& p, int number);

// The colour of a state set in character mode.
int stateColourIndex(core::StateSet set, bool tied);

}  // namespace arbrix
