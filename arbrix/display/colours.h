#pragma once
// Colours of the cladogram: the state colours of character mode and the
// 16-entry palette the background command rearranges.

#include <array>

#include "arbrix/tree/branch_changes.h"
#include "core/data_matrix.h"
#include "core/settings.h"
#include "platform/graphics/palette.h"

namespace arbrix {

// Entry k colours state k in character mode; entry 16 a missing or tied state.
constexpr int missingStateColour = 16;
using StateColours = std::array<int, 17>;
// States 0 to 9 as CS0 to CS9 have them by default (state 5 blue, so that
// it is not read as missing, CSM's magenta); 10 to 13 take the four colours
// those and missing leave. The screen's 16 colours hold 15 beside the
// background for 16 states and missing, so two must share: 14 and 15, the
// rarest, take the colours of 4 and 5 (the legend says so).
constexpr StateColours defaultStateColours = {7,  9,  2,  3,  4,  1, 6, 14, 8,
                                              12, 10, 11, 13, 15, 4, 1, 5};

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

// The hashmark colour of a change: CFOR, CFH, CREV or CRH.
int changeColour(ChangeKind k, const core::Settings& s);

}  // namespace arbrix
