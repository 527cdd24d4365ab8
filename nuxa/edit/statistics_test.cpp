/*
 * Checks the statistics texts against exact strings, as their columns and truncation are what the
 * page depends on. Small matrices are counted with count_cells and the counts passed on to
 * statistics_line, while total_line is tested on bare numbers.
 */
#include "nuxa/edit/statistics.h"

#include <gtest/gtest.h>

#include "nuxa/edit/test_matrices.h"

namespace nuxa {
namespace {

using test::makeMatrix;

TEST(Statistics, TotalsWithTwoTruncatedDecimals) {
    struct Case {
        std::uint64_t n, cells;
        std::string expected;
    };
    // 2 of 3 and 39999999 of 40000000 would show a rounding mistake, giving 66.67 or 100.00. In
    // the last, n * 100 is 3999999900, more than a signed 32-bit integer holds.
    const Case cases[] = {
        {3,        40,       "MISSING (?) = 3 cells, 7.50 %"        },
        {4,        400,      "MISSING (?) = 4 cells, 1.00 %"        },
        {1,        300,      "MISSING (?) = 1 cells, 0.33 %"        },
        {2,        3,        "MISSING (?) = 2 cells, 66.66 %"       },
        {0,        10,       "MISSING (?) = 0 cells, 0.00 %"        },
 // 2,000 taxa by 20,000 characters stay exact.
        {39999999, 40000000, "MISSING (?) = 39999999 cells, 99.99 %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(total_line("MISSING (?) = ", c.n, c.cells), c.expected);
    }
}

TEST(Statistics, ATaxonsLineCountsEachClassInItsColumns) {
    // Ten cells: 0 0 1 9 ? - * . blank a: real = 10 - 3 = 7, 70%.
    const core::DataMatrix m = makeMatrix({"Papilio machaon"}, {"0019?-*. a"});
    const CellCounts k = count_cells(m, 0);
    EXPECT_EQ(k.states[0], 2);
    EXPECT_EQ(k.states[9], 1);
    EXPECT_EQ(k.not_real(), 3);
    EXPECT_EQ(statistics_line(m, 0, k),
              "0.Papilio ma 70%  7      2   1   0   0   0   0   0   0   0   1       1  1  1  3");
    // A fully coded taxon: "100%" stands apart from the name.
    const core::DataMatrix full = makeMatrix({"Papilio machaon"}, {"0123456789"});
    // Nineteen columns cover the shortened label, its blank, the percentage and the real count,
    // and stop before the states.
    EXPECT_EQ(statistics_line(full, 0, count_cells(full, 0)).substr(0, 19), "0.Papilio m 100% 10");
    // The header's column titles stand over the counts.
    const std::string line = statistics_line(m, 0, k);
    for (const char title : std::string("0123456789?-*")) {
        // The search starts at column 22 to pass over the words at the left. Zero counts are
        // printed as well, so a blank under a title means that the columns have shifted.
        const std::size_t at = statisticsHeader.find(title, 22);
        EXPECT_NE(line[at], ' ') << title;
    }
}

}  // namespace
}  // namespace nuxa
