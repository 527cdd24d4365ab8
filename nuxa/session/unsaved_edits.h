#pragma once
// Edits not yet in a file. The editor remembers what its last read or save
// of the whole matrix held, and compares what a save would write now with
// it, so that every edit counts, whichever operation made it, and an edit
// undone by hand counts as none.

#include "nuxa/session/session.h"

namespace nuxa {

// The matrix as it stands is in a file: just read, made new, or saved.
void mark_saved(Session& s);
bool has_unsaved_edits(const Session& s);

// Before the matrix is left (q, File Open, File New): with unsaved edits,
// asks "MATRIX EDITED: SAVE CURRENT FILE FIRST? (y or n)"; y saves it to the
// data file, n lets the edits go. True when the caller may go on; false when
// the user answered anything else or the save failed ("NOT" then shows), and
// nothing is to be left.
bool settle_unsaved_edits(Session& s);

}  // namespace nuxa
