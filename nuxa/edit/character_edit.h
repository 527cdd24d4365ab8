#pragma once
// The character edit screen: a character's name and its ten state names as
// fields, PgDn and PgUp to the next and previous character.

#include "core/data_matrix.h"
#include "nuxa/edit/matrix_change.h"
#include "nuxa/screen/text_screen.h"

namespace nuxa {

constexpr int characterEditFields = 1 + core::maxStates;  // the name, then states 0 to 9

// Edits from character `start` until Esc; returns the character it ended
// on. Every way out of a character stores its fields, Esc included; what
// was typed into the field being edited when Esc came is dropped with the
// field, as the field editor does.
int edit_characters(TextScreen& s, core::DataMatrix& m, int start, ChangeLog* log = nullptr);

// The fields' texts stored into a character by the screen's rule: a
// non-empty state field replaces that state's name and an empty one clears
// it; the highest named state is the last with a non-empty field; an empty
// name field keeps the name. True when anything changed.
bool store_character_fields(core::CharacterInfo& info,
                            const std::string (&fields)[characterEditFields]);

}  // namespace nuxa
