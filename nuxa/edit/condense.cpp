#include "nuxa/edit/condense.h"

#include "nuxa/edit/compare.h"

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

}  // namespace nuxa
