#pragma once
// Reports on how the characters fit the current tree: the summary statistics
// (XSTEPS), the hierarchic discordance of additive multistate characters
// (HIER) and the weight line derived from the fit (WTS).

#include <string>

#include "arbrix/reports/report_context.h"
#include "arbrix/reports/report_io.h"

namespace arbrix {

// The per-character list, paused every 23 lines, then the page of totals.
// The tree's CI and RI are left out when Lw is 0 or G equals M.
void showSummaryStats(const ReportContext& rc, const ReportIo& io);

// `path` empty: the screen, paged; else that file, or the screen when the
// file is not opened. The characters examined keep their highest-state-rule
// assignment, and L and Lw their additive steps under that rule, until the
// next optimisation.
void writeHierarchicDiscordance(const ReportContext& rc, const ReportIo& io,
                                const std::string& path);

// A "ccode" line of weights from each character's fit: kind 0 the retention
// index, 1 the consistency index, 2 their product / 100, 3 the retention
// index scaled by the matrix size and the sum of all retention indices (0
// when that sum is 0). Other kinds print the line with nothing in it.
void showFitWeights(const ReportContext& rc, const ReportIo& io, int kind);

}  // namespace arbrix
