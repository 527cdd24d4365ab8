#pragma once
// The reports of the analyses beside the program's own figures: exact
// lengths, the kept trees together, the places tried for a subtree, and the
// tables of characters, changes and trees that other programs read.

#include <string>
#include <vector>

#include "arbrix/reports/data_tables.h"
#include "arbrix/reports/report_context.h"
#include "arbrix/reports/report_io.h"
#include "arbrix/tree/exact_length.h"
#include "arbrix/tree/tree_summary.h"
#include "arbrix/tree/try_places.h"

namespace arbrix {

// Per character: number, name, code, activity, weight, the program's steps,
// m, g, CI and RI beside the exact ones.
Table characterTable(const ReportContext& rc, const ExactFit& exact);
// Per branch and character that changes on it: node, parent, states, steps,
// forward or reversal, homoplastic.
Table changeTable(const ReportContext& rc);
// Per kept tree: figures computed now, and whether it is among the shortest.
Table keptTreeTable(const KeptTreesSummary& summary);
// Per place tried, ranked.
Table placementTable(const std::vector<Placement>& places);

// Writes a table to a file through the overwrite question; "NOT" when it
// cannot be written. Numbers are the program's own, from 0.
bool writeTable(const ReportIo& io, const std::string& path, const Table& table,
                const std::string& name);

// The exact lengths: both counts, the exact CI, RI and RC, and the
// characters where they differ. `paged`: on the screen, a page at a time,
// waiting for Enter; otherwise (a batch run) one text without waits.
void showExactLengths(const ReportContext& rc, const ReportIo& io, const ExactFit& exact,
                      bool paged);
// The kept trees together: one line a tree, the shortest, the characters
// whose steps vary over the trees, and the consensus's groups.
void showKeptTreesSummary(const ReportContext& rc, const ReportIo& io,
                          const KeptTreesSummary& summary, bool paged);
// The ranked places as text lines ("%3d. BRANCH OF NODE %d  L=%d  Lw=%d"),
// from entry `first`, at most `count` of them.
std::string placementLines(const ReportContext& rc, const std::vector<Placement>& places, int first,
                           int count);

}  // namespace arbrix
