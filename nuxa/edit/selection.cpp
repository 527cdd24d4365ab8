/*
 * Sets or flips the selected, deactivated and nonadditive flags of the matrix and moves no data.
 * The functions for a whole range walk the counted items, while those for a single one use the
 * index as given, so the caller must pass one that exists.
 */
#include "nuxa/edit/selection.h"

namespace nuxa {

void select_all(core::DataMatrix& m, bool characters, bool selected) {
    if (characters)
        for (int c = 0; c < m.nchar; ++c) m.characters[c].selected = selected;
    else
        for (int t = 0; t < m.ntax; ++t) m.taxonSelected[t] = selected;
}

void toggle_selection(core::DataMatrix& m, bool character, int index) {
    if (character)
        m.characters[index].selected ^= 1;
    else
        m.taxonSelected[index] ^= 1;
}

void set_activation(core::DataMatrix& m, bool character, int index, bool deactivated) {
    if (character)
        m.characters[index].deactivated = deactivated;
    else
        m.taxonDeactivated[index] = deactivated;
}

void activate_taxa(core::DataMatrix& m, TaxonRange range, int currentTaxon, bool deactivated) {
    for (int t = 0; t < m.ntax; ++t) {
        // For the current range, a currentTaxon outside the counted taxa matches none and changes
        // nothing.
        const bool inRange = range == TaxonRange::all ||
                             (range == TaxonRange::selected && m.taxonSelected[t]) ||
                             (range == TaxonRange::unselected && !m.taxonSelected[t]) ||
                             (range == TaxonRange::current && t == currentTaxon);
        if (inRange) m.taxonDeactivated[t] = deactivated;
    }
}

void set_additivity(core::DataMatrix& m, int character, bool nonadditive) {
    m.characters[character].nonadditive = nonadditive;
}

}  // namespace nuxa
