#pragma once
// Reordering taxa and characters by marks: the marked items go first, both
// groups keeping their order. Every move and every deletion is such a pass.
//
// An order is a permutation over the counted items: after the pass, item i
// is the one that stood at order[i] before. Operations return the order they
// applied (empty when they changed nothing), which is all an undo needs.

#include <cstdint>
#include <vector>

#include "core/data_matrix.h"

namespace nuxa {

using Order = std::vector<int>;

// The literal stable bubble pass, repeated until a pass swaps nothing:
// whenever an unmarked item is directly followed by a marked one, the two
// are swapped. Kept as the rule the fast pass is tested against; it is
// quadratic and moves nothing but the marks and the order.
Order bubble_pass_reference(std::vector<std::uint8_t> marks);

// The same order, found in one stable partition.
Order marked_first(const std::vector<std::uint8_t>& marks);

// True when the order leaves every item where it was.
bool is_identity(const Order& order);
Order inverse(const Order& order);

// Applies an order to the first order.size() taxa: rows, names, selected,
// deactivated and outgroup flags and group memberships move with their
// taxon, and the prime outgroup follows its taxon.
void reorder_taxa(core::DataMatrix& m, const Order& order);
// Applies an order to the first order.size() characters: their codes, names,
// flags and counts, and the cells of every taxon slot held, deleted taxa
// included, so that an undeleted taxon comes back with its own cells.
void reorder_characters(core::DataMatrix& m, const Order& order);

// TAXON move sels Beg / move sels End.
Order move_taxa_first(core::DataMatrix& m);
Order move_taxa_last(core::DataMatrix& m);

enum class MoveWhere { beginning, end, afterCursor };

// VARIABLE move sels Beg / End / move after Cursor. `current` is the
// current character; after the cursor it becomes the character just before
// the first selected one. `firstShown` follows the current character when
// it is no longer among the `shownCount` visible characters.
Order move_characters(core::DataMatrix& m, MoveWhere where, int& current, int& firstShown,
                      int shownCount);

}  // namespace nuxa
