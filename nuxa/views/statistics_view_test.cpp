/*
 * Runs the statistics screens over 21 taxa, one more than a page holds, with three key scripts
 * that stop at different places. Since show_statistics returns when the input runs out, the page
 * it leaves behind can be read afterwards.
 */
#include "nuxa/views/statistics_view.h"

#include <gtest/gtest.h>

#include "nuxa/edit/test_matrices.h"
#include "nuxa/screen/screen_test_support.h"

namespace nuxa {
namespace {

using screen_test::Screen;
using test::makeMatrix;

TEST(Statistics, PagesOf20TaxaThenTheTotals) {
    std::vector<std::string> names, rows;
    for (int t = 0; t < 21; ++t) {
        names.push_back("T" + std::to_string(t));
        // Taxon 0 alone has one cell of each special kind, so each of those totals is 1.
        rows.push_back(t == 0 ? "?-*" + std::string(7, '0') : std::string(10, '1'));
    }
    const core::DataMatrix m = makeMatrix(names, rows);
    {
        // First page: 20 lines, the header, the box.
        Screen s("");
        // With no keys to read, the first box ends the run and its page stays.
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
        // 1 of 21 x 10 = 210 cells is 0.476 %, shown cut to two places, not rounded.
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
        // The Enter is still unread, so Esc left without another box taking a key.
        EXPECT_TRUE(platform::keyWaiting(s.input));
    }
}

}  // namespace
}  // namespace nuxa
