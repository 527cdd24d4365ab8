#pragma once
// The editor's colour attributes: which of them are settings, and the role
// words of the COL command and of the colour lines in saved files.

#include <string_view>

#include "nuxa/session/session.h"

namespace nuxa {

// The screen's colours that are settings (HCOL is CHI, SCOL is CSEL,
// CURCOL, CTAX, CTEXT) follow them after every setting command.
void sync_colours(Session& s);

// "ROLE number": the role by its first letter (h hilight, s select,
// c current, d text, m menu, t taxon, o deactivated taxon, and "text" for
// the text colour as saved files write it); a missing number,
// one that does not start with a digit, or 0 changes nothing.
void set_colour(Session& s, std::string_view text);

}  // namespace nuxa
