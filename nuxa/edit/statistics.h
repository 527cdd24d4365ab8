#pragma once
// How completely each taxon is coded: its counts of cells by class, its
// line on the statistics pages (statistics_view.h) and the totals over the
// whole matrix.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/data_matrix.h"

namespace nuxa {

// One taxon's cells by class: "?" missing, "-" uncertain, "*" polymorphic;
// every other cell (digits, ".", blanks, letters) is real.
struct CellCounts {
    std::array<int, 10> states{};  // cells of each state digit
    int missing = 0, uncertain = 0, polymorphic = 0;
    int not_real() const { return missing + uncertain + polymorphic; }
};

CellCounts count_cells(const core::DataMatrix& m, int taxon);

// The taxon's line as the page shows it, 80 columns from column 0.
std::string statistics_line(const core::DataMatrix& m, int taxon, const CellCounts& counts);

inline constexpr std::string_view statisticsHeader =
    "TAXON          (real)    0   1   2   3   4   5   6   7   8   9       ?  -  * M";

// "<label>n cells, pp.hh %": the percentage of `cells` with two decimals,
// truncated.
std::string total_line(std::string_view label, std::uint64_t n, std::uint64_t cells);

// The counted cells of the whole matrix by class.
struct MatrixTotals {
    std::uint64_t cells = 0, missing = 0, uncertain = 0, polymorphic = 0;
    std::uint64_t real() const { return cells - missing - uncertain - polymorphic; }
};

MatrixTotals count_matrix_cells(const core::DataMatrix& m);

}  // namespace nuxa
