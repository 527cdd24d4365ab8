#include "nuxa/edit/statistics.h"

#include <gtest/gtest.h>

#include "nuxa/edit/views_test_support.h"

namespace nuxa {
namespace {

using views_test::makeMatrix;
using views_test::Screen;

TEST(Statistics, TotalsWithTwoTruncatedDecimals) {
    struct Case {
        std::uint64_t n, cells;
        std::string expected;
    };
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
    EXPECT_EQ(k.notReal(), 3);
    EXPECT_EQ(statistics_line(m, 0, k),
              "0.Papilio ma 70%  7      2   1   0   0   0   0   0   0   0   1       1  1  1  3");
    // A fully coded taxon: "100%" stands apart from the name.
    const core::DataMatrix full = makeMatrix({"Papilio machaon"}, {"0123456789"});
    EXPECT_EQ(statistics_line(full, 0, count_cells(full, 0)).substr(0, 19), "0.Papilio m 100% 10");
    // The header's column titles stand over the counts.
    const std::string line = statistics_line(m, 0, k);
    for (const char title : std::string("0123456789?-*")) {
        const std::size_t at = statisticsHeader.find(title, 22);
        EXPECT_NE(line[at], ' ') << title;
    }
}

TEST(Statistics, PagesOf20TaxaThenTheTotals) {
    std::vector<std::string> names, rows;
    for (int t = 0; t < 21; ++t) {
        names.push_back("T" + std::to_string(t));
        rows.push_back(t == 0 ? "?-*" + std::string(7, '0') : std::string(10, '1'));
    }
    const core::DataMatrix m = makeMatrix(names, rows);
    {
        // First page: 20 lines, the header, the box.
        Screen s("");
        show_statistics(s.screen, m);
        EXPECT_EQ(s.row(0), std::string(statisticsHeader) + "  ");
        EXPECT_EQ(s.row(1, 0, 12), "0.T0........");
        EXPECT_EQ(s.row(20, 0, 5), "19.T1");
        EXPECT_EQ(s.row(23, 2, 21), "HIT ENTER TO CONTINUE");
    }
    {
        Screen s("<Enter><Enter>");
        show_statistics(s.screen, m);
        EXPECT_EQ(s.row(3, 0, 17), "TOTAL CELLS = 210");
        EXPECT_EQ(s.row(10, 0, 29), "MISSING (?) = 1 cells, 0.47 %");
        EXPECT_EQ(s.row(12, 0, 31), "UNCERTAIN (-) = 1 cells, 0.47 %");
        EXPECT_EQ(s.row(14, 0, 33), "POLYMORPHIC (*) = 1 cells, 0.47 %");
        EXPECT_EQ(s.row(16, 0, 25), "REAL = 207 cells, 98.57 %");
        EXPECT_EQ(s.row(23, 2, 22), "HIT RETURN TO CONTINUE");
    }
    {
        Screen s("<Esc><Enter>");
        show_statistics(s.screen, m);
        EXPECT_NE(s.row(3, 0, 5), "TOTAL");
        EXPECT_TRUE(platform::keyWaiting(s.input));
    }
}

}  // namespace
}  // namespace nuxa
