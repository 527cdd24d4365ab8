#pragma once
// Edits not yet in the data file. The editor remembers what its last read
// or save of the data file held and compares what a save would write now
// with it, so that a change made by any command counts, recorded for undo
// or not, and what no file holds (the selection) counts as none.

#include "nuxa/session/session.h"

namespace nuxa {

// The matrix as it stands is the data file's: just read, made new, or saved.
void remember_saved_matrix(Session& s);
// The same with the matrix's fingerprint already made (by the save itself).
void remember_saved_fingerprint(Session& s, std::uint64_t fingerprint);
// The matrix differs from the data file as last read or saved.
bool matrix_differs_from_file(Session& s);

// Before the matrix is left (q, File Open, File New): with unsaved edits,
// asks "MATRIX EDITED: SAVE CURRENT FILE FIRST? (y or n)"; y saves it to the
// data file, n lets the edits go. True when the caller may go on; false when
// the user answered anything else or the save failed ("NOT" then shows), and
// nothing is to be left.
bool settle_unsaved_edits(Session& s);

}  // namespace nuxa
