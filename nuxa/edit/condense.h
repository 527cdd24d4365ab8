#pragma once
// Condensing the selected taxa into one new taxon: a character where they
// agree keeps their cell; where they differ the new cell is "*", or with
// resolve on the one state they hold when they hold only one.

#include <vector>

#include "core/data_matrix.h"

namespace nuxa {

// The new taxon's cell for character c from the cells of `taxa`.
char condensed_cell(const core::DataMatrix& m, const std::vector<int>& taxa, int c, bool resolve);

// Writes the condensed cells of `taxa` into the row of `newTaxon`.
void write_condensed_taxon(core::DataMatrix& m, const std::vector<int>& taxa, int newTaxon,
                           bool resolve);

}  // namespace nuxa
