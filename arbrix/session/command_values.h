#pragma once
// What the command handlers read from their values, and whether there is a
// matrix to work on.

#include <string>
#include <string_view>
#include <utility>

#include "arbrix/session/session.h"

namespace arbrix {

// The reports and analyses read the current tree's assignment: nothing to
// report on before a matrix is held.
bool haveMatrix(const Session& s);
// A command's value without blanks around it (nor a line end's return).
std::string trimmed(std::string_view text);
// The first word of a value and the rest after it, both trimmed.
std::pair<std::string, std::string> firstWord(std::string_view value);

}  // namespace arbrix
