/*
 * Adds a taxon through the caller's function and fills it with the condensed cells of the taxa
 * selected beforehand.
 */
#include "nuxa/views/condense_view.h"

#include "nuxa/edit/compare.h"
#include "nuxa/screen/dialogs.h"

namespace nuxa {

void condense_taxa(TextScreen& s, core::DataMatrix& m, bool resolve, const AddTaxonFn& addTaxon) {
    const std::vector<int> taxa = selected_taxa(m);
    if (taxa.empty()) {
        (void)message_box(s, 10, 0, "NO TAXA SELECTED - HIT RETURN");
        return;
    }
    const int before = m.ntax;
    // A reported success is not enough: ntax must have grown, or the last, existing taxon would be
    // overwritten.
    if (!addTaxon() || m.ntax <= before) {
        (void)message_box(s, 10, 0, "UNABLE TO ADD NEW TAXON - HIT RETURN");
        return;
    }
    const int newTaxon = m.ntax - 1;
    m.taxonSelected[newTaxon] = 0;
    clear_screen(s);
    put_text(s, "CONDENSING...", 0, 0, s.colours.text);
    write_condensed_taxon(m, taxa, newTaxon, resolve);
}

}  // namespace nuxa
