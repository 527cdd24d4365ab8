#pragma once
// Condensing the selected taxa (condense.h) with its questions and messages.

#include <functional>

#include "core/data_matrix.h"
#include "nuxa/edit/condense.h"
#include "nuxa/screen/text_screen.h"

namespace nuxa {

// Adds one taxon at the end (asking for its name); false when there is no room.
using AddTaxonFn = std::function<bool()>;

// The whole operation with its messages; the matrix is unchanged when no
// taxon is selected or no taxon can be added.
void condense_taxa(TextScreen& s, core::DataMatrix& m, bool resolve, const AddTaxonFn& addTaxon);

}  // namespace nuxa
