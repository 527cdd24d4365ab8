#pragma once
// The statistics screens: a page of counts per taxon, then the totals over
// the whole matrix (statistics.h counts them).

#include "core/data_matrix.h"
#include "nuxa/edit/statistics.h"
#include "nuxa/screen/text_screen.h"

namespace nuxa {

// The pages of taxa, then the totals. Esc at a page's end leaves at once.
void show_statistics(TextScreen& s, const core::DataMatrix& m);

}  // namespace nuxa
