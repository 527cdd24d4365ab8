#pragma once
// The one taxon a condensing adds at the end of the matrix, named by the user.

#include "core/data_matrix.h"
#include "nuxa/screen/text_screen.h"

namespace nuxa {

// Appends a taxon with blank cells when the matrix has room for it, asking
// "ENTER NEW NAME FOR TAXON %d:"; an empty answer names it "Taxon%d".
// False when there is no room.
bool add_condensed_taxon(TextScreen& s, core::DataMatrix& m);

}  // namespace nuxa
