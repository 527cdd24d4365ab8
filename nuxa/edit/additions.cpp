/*
 * Grows the matrix inside its allocated room by raising its counts, and renames taxa. Changes to
 * taxa are recorded with the state before and after when a log is given; added characters are not
 * logged.
 */
#include "nuxa/edit/additions.h"

#include <algorithm>

namespace nuxa {

int add_taxa(core::DataMatrix& m, int n, const AskTaxonName& askName, ChangeLog* log) {
    // With room for 50 taxa and 48 in use, n = 5 becomes 2; a negative n becomes 0.
    n = std::clamp(n, 0, m.taxonCapacity - m.ntax);
    for (int j = m.ntax; j < m.ntax + n; ++j) {
        TaxonChange change;
        change.taxon = j;
        // Saved first, because the steps below overwrite the name and the row.
        change.nameBefore = m.taxonNames[j];
        change.rowBefore = m.codes[j];
        std::optional<std::string> answer = askName ? askName(j) : std::nullopt;
        if (answer && !answer->empty())
            core::setTaxonName(m, j, *answer);
        else
            core::setTaxonName(m, j, "Taxon" + std::to_string(j));
        std::fill(m.codes[j].begin(), m.codes[j].end(), ' ');
        change.nameAfter = m.taxonNames[j];
        change.rowAfter = m.codes[j];
        change.rowChanged = change.rowBefore != change.rowAfter;
        if (!change.rowChanged) {
            change.rowBefore.clear();
            change.rowAfter.clear();
        }
        if (log) log->taxa.push_back(std::move(change));
    }
    m.ntax += n;
    return n;
}

int add_characters(core::DataMatrix& m, int n) {
    n = std::clamp(n, 0, m.characterCapacity - m.nchar);
    m.nchar += n;
    return n;
}

bool rename_taxon(core::DataMatrix& m, int taxon, const std::string& name, ChangeLog* log) {
    const std::string before = m.taxonNames[taxon];
    core::setTaxonName(m, taxon, name);
    // Compares the stored name, so a difference lost in the cut counts as no change and is not
    // logged.
    if (m.taxonNames[taxon] == before) return false;
    if (log) log->taxa.push_back(TaxonChange{taxon, before, m.taxonNames[taxon], false, {}, {}});
    return true;
}

}  // namespace nuxa
