/*
 * Maps character states and kinds of change to colour numbers taken from the settings, and
 * rearranges a 16-entry palette around a chosen background. The state colours are reached in two
 * steps: one function fills the table, another gives the index into it.
 */
#include "arbrix/display/colours.h"

#include <bit>

namespace arbrix {

void takeStateColours(StateColours& colours, const core::Settings& s) {
    const int fromSettings[10] = {s.cs0, s.cs1, s.cs2, s.cs3, s.cs4,
                                  s.cs5, s.cs6, s.cs7, s.cs8, s.cs9};
    // Entries 10 to 15 have no setting and keep what the table already held.
    for (int k = 0; k < 10; ++k) colours[k] = fromSettings[k];
    colours[missingStateColour] = s.csm;
}

void setBackgroundColour(Palettes& p, int number) {
    if (number < 0 || number > 15) return;
    // Restored before the new exchange, since `number` may be the same entry: done afterwards, it
    // would undo the swap. Going from background 5 to 3 puts entry 5 back, then exchanges 0 and 3.
    p.working[p.changedEntry] = p.byDefault[p.changedEntry];
    p.working[0] = p.byDefault[0];
    p.working[0] = p.byDefault[number];
    p.working[number] = p.byDefault[0];
    p.changedEntry = number;
}

// Returns an index into StateColours, not a colour. Only an untied set of exactly one state gets
// that state's own entry.
int stateColourIndex(core::StateSet set, bool tied) {
    if (core::isMissing(set) || tied || std::popcount(static_cast<unsigned>(set)) != 1)
        return missingStateColour;
    return core::lowestState(set);
}

int changeColour(ChangeKind k, const core::Settings& s) {
    switch (k) {
        case ChangeKind::forward:
            return s.cfor;
        case ChangeKind::forwardHomoplastic:
            return s.cfh;
        case ChangeKind::reversal:
            return s.crev;
        case ChangeKind::reversalHomoplastic:
            return s.crh;
    }
    return s.cfor;
}

}  // namespace arbrix
