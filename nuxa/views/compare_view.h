#pragma once
// The selected taxa side by side, one character per line, the lines where
// they differ in the hilight colour.

#include "core/data_matrix.h"
#include "nuxa/edit/compare.h"
#include "nuxa/screen/text_screen.h"

namespace nuxa {

// The comparison screen, a page of characters at a time; Esc at a page's
// end stops it. More than 15 selected taxa are refused with a message.
void compare_taxa(TextScreen& s, const core::DataMatrix& m);

}  // namespace nuxa
