/*
 * Deletes by inverting the selection into a list of kept items, reordering the matrix by it and
 * lowering the count. Undeleting only raises the count again, so the items come back after the
 * kept ones, not at their old places.
 */
#include "nuxa/edit/deletion.h"

#include <algorithm>

namespace nuxa {

Order delete_taxa(core::DataMatrix& m, RememberedCounts& remembered) {
    int deleted = 0;
    std::vector<std::uint8_t> kept(static_cast<std::size_t>(m.ntax));
    for (int t = 0; t < m.ntax; ++t) {
        deleted += m.taxonSelected[t] != 0;
        m.taxonSelected[t] = !m.taxonSelected[t];
        kept[t] = m.taxonSelected[t];
    }
    if (deleted == 0) {
        // The inversion above has set these flags, so they are cleared to restore the empty
        // selection.
        for (int t = 0; t < m.ntax; ++t) m.taxonSelected[t] = 0;
        return {};
    }
    Order order = marked_first(kept);
    reorder_taxa(m, order);
    remembered.taxa = m.ntax;
    // With 5 taxa and 4 selected, 1 would remain, so the count becomes 3 and two deleted taxa stay
    // counted. The old count must be remembered before this.
    m.ntax = std::max(m.ntax - deleted, leastTaxa);
    for (int t = 0; t < m.ntax; ++t) m.taxonSelected[t] = 0;
    return order;
}

Order delete_characters(core::DataMatrix& m, RememberedCounts& remembered) {
    int deleted = 0;
    std::vector<std::uint8_t> kept(static_cast<std::size_t>(m.nchar));
    for (int c = 0; c < m.nchar; ++c) {
        core::CharacterInfo& info = m.characters[c];
        deleted += info.selected != 0;
        info.selected = !info.selected;
        kept[c] = info.selected;
    }
    if (deleted == 0) {
        for (int c = 0; c < m.nchar; ++c) m.characters[c].selected = 0;
        return {};
    }
    Order order = marked_first(kept);
    reorder_characters(m, order);
    remembered.characters = m.nchar;
    m.nchar = std::max(m.nchar - deleted, leastCharacters);
    for (int c = 0; c < m.nchar; ++c) m.characters[c].selected = 0;
    return order;
}

bool undelete_taxa(core::DataMatrix& m, const RememberedCounts& remembered) {
    if (remembered.taxa <= m.ntax) return false;
    // The remembered count is limited to what the matrix can hold now.
    m.ntax = std::min(remembered.taxa, m.taxonCapacity);
    return true;
}

bool undelete_characters(core::DataMatrix& m, const RememberedCounts& remembered) {
    if (remembered.characters <= m.nchar) return false;
    m.nchar = std::min(remembered.characters, m.characterCapacity);
    return true;
}

}  // namespace nuxa
