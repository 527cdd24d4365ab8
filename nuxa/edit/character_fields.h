#pragma once
// The fields of the character edit screen: a character's name and its ten
// state names, and the rule by which the typed fields are stored.

#include <string>

#include "core/data_matrix.h"

namespace nuxa {

constexpr int characterEditFields = 1 + core::maxStates;  // the name, then states 0 to 9

// The fields' texts stored into a character by the screen's rule: a
// non-empty state field replaces that state's name and an empty one clears
// it; the highest named state is the last with a non-empty field; an empty
// name field keeps the name. True when anything changed.
bool store_character_fields(core::CharacterInfo& info,
                            const std::string (&fields)[characterEditFields]);

}  // namespace nuxa
