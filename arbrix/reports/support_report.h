#pragma once
// The support of each group of a tree, as a screen report and as a table:
// its frequency among kept trees or replicates, its GC value, its Bremer
// support and relative Bremer support, where they are known.

#include <string>
#include <string_view>
#include <vector>

#include "arbrix/reports/data_tables.h"
#include "arbrix/reports/report_context.h"
#include "arbrix/reports/report_io.h"
#include "arbrix/tree/support_values.h"

namespace arbrix {

// One row a group of the tree (every internal node below the root that has
// children), in node order: node, taxa (the names as shown, separated by
// ";"), frequency, gc (percent, three decimals), bremer (extra steps) and
// relative_bremer (percent); a value not known is an empty cell.
Table supportTable(const ReportContext& rc, const Tree& t);

// The heading lines, then one line a group: its node number (with TPLUS),
// the values known and its taxa. `paged`: a screen at a time on the screen.
void showGroupSupport(const ReportContext& rc, const ReportIo& io, const Tree& t,
                      std::string_view heading, bool paged);

// Names separated by "; " or ";" for the taxa of one group.
std::string groupNames(const core::DataMatrix& m, const TaxonSet& taxa, std::string_view between);

}  // namespace arbrix
