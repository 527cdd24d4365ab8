/*
 * Fills the slot after the last counted taxon and raises the count as the final step, so a refusal
 * leaves the matrix alone.
 */
#include "nuxa/edit/condense_add.h"

#include <string>

#include "nuxa/screen/dialogs.h"

namespace nuxa {

bool add_condensed_taxon(TextScreen& s, core::DataMatrix& m) {
    const int t = m.ntax;
    if (t >= m.taxonCapacity || t >= core::editorMaxTaxa) return false;
    const auto answer =
        prompt_box(s, 10, 20, "ENTER NEW NAME FOR TAXON " + std::to_string(t) + ":");
    core::setTaxonName(m, t, answer && !answer->empty() ? *answer : "Taxon" + std::to_string(t));
    // Keeps the row's length, so spare columns are blanked too.
    m.codes[t].assign(m.codes[t].size(), ' ');
    m.taxonSelected[t] = 0;
    m.taxonDeactivated[t] = 0;
    m.outgroup[t] = 0;
    m.ntax = t + 1;
    return true;
}

}  // namespace nuxa
