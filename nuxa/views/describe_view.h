#pragma once
// The descriptions of taxa (describe.h) on the screen a page at a time, or
// to a file named on the console.

#include <string_view>

#include "core/data_matrix.h"
#include "nuxa/edit/describe.h"
#include "nuxa/screen/text_screen.h"

namespace nuxa {

// The whole operation: asks for the output file on the console, then writes
// the descriptions there (after the overwrite question, through the safe
// writer) or on the console a page at a time. A file refused or not written
// gives one beep.
void describe_taxa(TextScreen& s, const core::DataMatrix& m, std::string_view which, bool listForm,
                   NumberOffsets offsets);

}  // namespace nuxa
