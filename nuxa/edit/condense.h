#pragma once
// Condensing the selected taxa into one new taxon: a character where they
// agree keeps their cell; where they differ the new cell is "*", or with
// resolve on the one state they hold when they hold only one.

#include <functional>
#include <vector>

#include "core/data_matrix.h"
#include "nuxa/screen/text_screen.h"

namespace nuxa {

// The new taxon's cell for character c from the cells of `taxa`.
char condensed_cell(const core::DataMatrix& m, const std::vector<int>& taxa, int c, bool resolve);

// Writes the condensed cells of `taxa` into the row of `newTaxon`.
void write_condensed_taxon(core::DataMatrix& m, const std::vector<int>& taxa, int newTaxon,
                           bool resolve);

// Adds one taxon at the end (asking for its name); false when there is no room.
using AddTaxonFn = std::function<bool()>;

// The whole operation with its messages; the matrix is unchanged when no
// taxon is selected or no taxon can be added.
void condense_taxa(TextScreen& s, core::DataMatrix& m, bool resolve, const AddTaxonFn& addTaxon);

}  // namespace nuxa
