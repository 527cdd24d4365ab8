#pragma once
// Changes made from how the characters are coded: weights from the share of
// coded cells, selecting the characters that cannot group taxa, and bulk
// changes of cells.

#include <string_view>

#include "core/data_matrix.h"
#include "nuxa/edit/matrix_change.h"

namespace nuxa {

// A cell's state is core::editorCellState's, the rule the reader tallies by.

// True for a letter state A to V that `m` may hold: one below the number of
// states the matrix declares (its nstates), so that the file it is saved to
// reads back. Only capitals: small a, c, g, t are nucleotides.
bool is_letter_state(const core::DataMatrix& m, char c);

// True for the bytes a cell of `m` may be given: digits, "?", "-", ".", "*",
// the nucleotide letters, and its letter states.
bool is_cell_symbol(const core::DataMatrix& m, char c);

// n below 2 does nothing (false); above 100 counts as 100. Each character's
// weight becomes the share of taxa whose cell is coded (a state or "-")
// times n, truncated.
bool weights_by_coding(core::DataMatrix& m, int n);

// Selects exactly the characters that cannot group taxa: fewer than two
// states; two states of which fewer than two are held by two taxa; or, for
// a nonadditive character, more states of which fewer than two are held by
// two taxa. Every other character ends unselected.
void mark_uninformative(core::DataMatrix& m);

// "x = y" with optional blanks around each part: in every selected
// character, the cells x become y. False for a text of another form, which
// changes nothing.
bool substitute(core::DataMatrix& m, std::string_view text, ChangeLog* log = nullptr);

// Every blank cell of the counted taxa and characters becomes the text's
// first character. False, with nothing changed, for an empty text or one
// that does not start with a cell symbol.
bool fill_blanks(core::DataMatrix& m, std::string_view text, ChangeLog* log = nullptr);

}  // namespace nuxa
