#pragma once
// The texts of the reader's numbered errors, as the message line and the
// farewell show them.

#include <string>
#include <string_view>

#include "core/errors.h"

namespace core {

// "ERROR %d: %s : %s @ %c\n" for a number with a text (empty otherwise). The end
// of input, or a zero byte, stands as a blank after the "@".
std::string formatError(Error e, Flavour flavour, std::string_view section, int lookahead);

// A file's own text as the reader shows it (the words it passes over, the
// keyword or taxon of a location): a control byte, which would move the
// cursor or change the terminal when the file is not text at all, stands as
// \xHH. Tab, line ends and the bytes of code page 437 and UTF-8 letters stay.
std::string shownText(std::string_view text);

// A reading error's message and the line after it (where it happened) on a
// one-row message line: the two joined by two blanks.
std::string oneRowMessage(std::string_view message);

}  // namespace core
