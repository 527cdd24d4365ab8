#pragma once
// What an editing operation changed besides the order of taxa and
// characters: the records the operations hand back so that the change can
// be taken back and made again (undo.h).

#include <string>
#include <vector>

#include "core/data_matrix.h"

namespace nuxa {

struct CellChange {
    int taxon = 0, character = 0;
    char before = ' ', after = ' ';
};

// A taxon slot's name and cell row; the row is kept only when it changed.
struct TaxonChange {
    int taxon = 0;
    std::string nameBefore, nameAfter;
    bool rowChanged = false;
    std::string rowBefore, rowAfter;
};

struct CharacterChange {
    int character = 0;
    core::CharacterInfo before, after;
};

// Where the operations put their records; any of them may be left out.
struct ChangeLog {
    std::vector<CellChange> cells;
    std::vector<TaxonChange> taxa;
    std::vector<CharacterChange> characters;
    bool empty() const { return cells.empty() && taxa.empty() && characters.empty(); }
};

}  // namespace nuxa
