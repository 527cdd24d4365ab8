#pragma once
// The character edit screen: a character's name and its ten state names as
// fields, PgDn and PgUp to the next and previous character.

#include "core/data_matrix.h"
#include "nuxa/edit/character_fields.h"
#include "nuxa/edit/matrix_change.h"
#include "nuxa/screen/text_screen.h"

namespace nuxa {

// Edits from character `start` until Esc; returns the character it ended
// on. Every way out of a character stores its fields, Esc included; what
// was typed into the field being edited when Esc came is dropped with the
// field, as the field editor does.
int edit_characters(TextScreen& s, core::DataMatrix& m, int start, ChangeLog* log = nullptr);

}  // namespace nuxa
