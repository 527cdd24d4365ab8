#pragma once
// The editor's cells as a file read by Hennig86's rules holds them. Those
// rules pass over brackets, so a bracketed cell "[01]" would read as two
// cells, and end the program at a letter, so a state above 9 would not read
// at all: such cells are written in Hennig86's own forms instead, once the
// user has been told (core/reader/hennig86_form.h).

#include "core/data_matrix.h"
#include "core/reader/hennig86_form.h"

namespace nuxa {

// What Hennig86's forms make of a cell: none, a polymorphic cell written as
// "*", or a state above 9 written as "?".
enum class CellLoss { none, polymorphic, highState };

// The cell in Hennig86's forms: a bracketed cell of one state 0-9 as that
// state, of none (or with a missing entry) as "?", of several as "*"; a
// letter state as "?"; any other cell as it is.
char hennig86_code(const core::DataMatrix& m, char cell);
CellLoss hennig86_loss(const core::DataMatrix& m, char cell);

// What a file of the matrix read by Hennig86's rules cannot hold: the cells
// of its taxa (without the deactivated ones for a submission), and with
// `withCommands`, as in the saves, its kept commands and character sets.
core::Hennig86Misfits hennig86_misfits(const core::DataMatrix& m, bool leaveOutDeactivated,
                                       bool withCommands);

// How the editor writes a polymorphic cell in Hennig86's forms.
inline constexpr core::Hennig86Forms editorHennig86Forms{"*", "*"};

}  // namespace nuxa
