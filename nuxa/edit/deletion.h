#pragma once
// Deleting and undeleting taxa and characters. A deletion moves the kept
// items first and shortens the count: the deleted ones stay in memory after
// the last counted one, and the count before the deletion is remembered so
// that the last deletion of each kind can be undone.

#include "core/data_matrix.h"
#include "nuxa/edit/moves.h"

namespace nuxa {

constexpr int leastTaxa = 3, leastCharacters = 1;

// The counts before the last deletion of each kind; 0 until one is made and
// again after a new matrix is read or made.
struct RememberedCounts {
    int taxa = 0, characters = 0;
    bool operator==(const RememberedCounts&) const = default;
};

// Drops the selected taxa (characters), keeping at least 3 taxa (1
// character); the selected flags of the counted items end up clear. With
// nothing selected nothing changes and the remembered count stays.
Order delete_taxa(core::DataMatrix& m, RememberedCounts& remembered);
Order delete_characters(core::DataMatrix& m, RememberedCounts& remembered);

// The count becomes the remembered one when that is larger; true when it did.
bool undelete_taxa(core::DataMatrix& m, const RememberedCounts& remembered);
bool undelete_characters(core::DataMatrix& m, const RememberedCounts& remembered);

}  // namespace nuxa
