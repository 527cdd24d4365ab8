#pragma once
// The message row is one line across the screen: a longer text would wrap
// inside it and scroll away all but its tail, so it is fitted first.

#include <string>
#include <string_view>

namespace arbrix {

// Tabs become blanks to the next stop of eight, for a text written from
// `column` (again from column 1 after each line end).
std::string expandTabs(std::string_view text, int column);

// The text as the message row shows it in `columns` cells. Line ends become
// blanks. A text that does not fit has its file paths shortened in the
// middle, folders first (".../name"), then the names themselves; failing
// that it keeps its head and its last words ("(y or n)"), joined by "...".
// A text ending in a blank awaits a typed answer: it leaves room for one.
std::string fitMessage(std::string_view text, int columns);

}  // namespace arbrix
