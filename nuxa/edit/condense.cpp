#include "nuxa/edit/condense.h"

#include "nuxa/edit/compare.h"
#include "nuxa/screen/dialogs.h"

namespace nuxa {

char condensed_cell(const core::DataMatrix& m, const std::vector<int>& taxa, int c, bool resolve) {
    if (taxa.empty()) return ' ';
    const char first = m.codes[taxa.front()][c];
    if (!cells_differ(m, taxa, c)) return first;
    if (!resolve) return '*';
    char state = 0;
    bool polymorphic = false;
    for (const int t : taxa) {
        const char cell = m.codes[t][c];
        if (cell == '*') polymorphic = true;
        if (core::editorCellState(static_cast<unsigned char>(cell)) < 0) continue;
        if (state != 0 && state != cell) return '*';
        state = cell;
    }
    if (state != 0) return state;
    // No state among cells that differ: nothing coded but a polymorphic
    // entry stays polymorphic; otherwise the taxon's state is unknown.
    return polymorphic ? '*' : '?';
}

void write_condensed_taxon(core::DataMatrix& m, const std::vector<int>& taxa, int newTaxon,
                           bool resolve) {
    std::string& row = m.codes[newTaxon];
    for (int c = 0; c < m.nchar; ++c) row[c] = condensed_cell(m, taxa, c, resolve);
}

void condense_taxa(TextScreen& s, core::DataMatrix& m, bool resolve, const AddTaxonFn& addTaxon) {
    const std::vector<int> taxa = selected_taxa(m);
    if (taxa.empty()) {
        (void)message_box(s, 10, 0, "NO TAXA SELECTED - HIT RETURN");
        return;
    }
    const int before = m.ntax;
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
