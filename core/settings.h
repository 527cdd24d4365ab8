#pragma once
// The settings tables of both programs: integer, real, colour-role and
// state-colour settings, each row pointing at the member of Settings it sets.
// Entries 12 to 62 of the integer table, the reals and the colour roles are
// the same in both programs; entries 0 to 11 and the defaults differ.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/errors.h"

namespace core {

struct Settings;  // every value of both tables, with their defaults

// Resets every entry of the program's table, and the values written beside it.
void resetSettings(Settings& s, Flavour flavour);

// The settings step both dispatchers run first when a command has a value.
// Returns true when a setting took the key.
bool applySetting(Settings& s, Flavour flavour, std::string_view key, std::string_view value);

// Colour number from a name (first three letters, in the reading order); 0
// for a name that matches none. A number reads as that colour value.
int colourFromName(std::string_view text);
// The written name of a colour 0 to 15; a value outside is written as its number.
std::string colourName(int value);

}  // namespace core
