/*
 * Checks the comparison and condensing screens on tiny matrices, with scripted keys answering the
 * waits. The comparison tests read rows and colours off the page, since that view leaves the
 * matrix alone. The condensing tests pass in their own function for adding a taxon, which lets
 * them play both success and failure.
 */
#include <gtest/gtest.h>

#include "nuxa/edit/test_matrices.h"
#include "nuxa/screen/screen_test_support.h"
#include "nuxa/views/compare_view.h"
#include "nuxa/views/condense_view.h"

namespace nuxa {
namespace {

using screen_test::Screen;
using test::makeMatrix;

constexpr int hilight = 31, text = 7;

TEST(Compare, DifferingLinesAreHilighted) {
    // Characters: 0 0 1 differ; 0 0 0 agree; the unselected taxon 3 is not looked at.
    core::DataMatrix m = makeMatrix({"A", "B", "C", "D"}, {"00", "00", "10", "01"});
    m.characters[0].name = "wing";
    for (int t = 0; t < 3; ++t) m.taxonSelected[t] = 1;
    Screen s("<Enter>");
    compare_taxa(s.screen, m);
    EXPECT_EQ(s.row(0, 0, 12), "COMPARING...");
    // The names go down in steps, one row and two columns apart, so that each starts above its own
    // column of cells.
    EXPECT_EQ(s.row(0, 40, 1) + s.row(1, 42, 1) + s.row(2, 44, 1), "ABC");
    EXPECT_EQ(s.row(4, 0, 45), " Char 0:                         wing : 0 0 1");
    EXPECT_EQ(s.attr(4, 1), hilight);
    EXPECT_EQ(s.row(5, 0, 45), " Char 1:                              : 0 0 0");
    EXPECT_EQ(s.attr(5, 1), text);
    EXPECT_EQ(s.row(24, 1, 22), "HIT RETURN TO CONTINUE");
}

TEST(Compare, PagesAfterRow22AndStopsOnEsc) {
    // Two selected taxa: lines from row 3, so row 22 holds character 19.
    core::DataMatrix m = makeMatrix({"A", "B"}, {std::string(30, '0'), std::string(30, '1')});
    m.taxonSelected[0] = m.taxonSelected[1] = 1;
    {
        // Enter turns the first page; at the closing wait the input has run out, which counts as
        // Esc.
        Screen s("<Enter>");
        compare_taxa(s.screen, m);
        // The second page: characters 20 to 29 from row 3, the rows under them blank.
        EXPECT_EQ(s.row(3, 1, 8), "Char 20:");
        EXPECT_EQ(s.row(12, 1, 8), "Char 29:");
        // Row 13 held character 10 on the first page, so this fails if old lines are not cleared.
        EXPECT_EQ(s.row(13), std::string(80, ' '));
        EXPECT_EQ(s.attr(3, 1), hilight);
    }
    {
        Screen s("<Esc>x");
        compare_taxa(s.screen, m);
        EXPECT_EQ(s.row(22, 1, 8), "Char 19:");
        EXPECT_TRUE(platform::keyWaiting(s.input));  // the x was never read
    }
}

// Sixteen is one more than the limit.
TEST(Compare, MoreThan15SelectedTaxaAreRefused) {
    core::DataMatrix m =
        makeMatrix(std::vector<std::string>(16, "T"), std::vector<std::string>(16, "0"));
    for (int t = 0; t < 16; ++t) m.taxonSelected[t] = 1;
    Screen s("<Enter>");
    compare_taxa(s.screen, m);
    EXPECT_EQ(s.row(11, 12, 48), "TOO MANY TAXA SELECTED FOR COMPARE (HIT ANY KEY)");
    EXPECT_NE(s.row(2, 1, 4), "Char");
}

// A and B give "*1?": 0 against 1 becomes a star, 1 and 1 stay 1, and two question marks stay one.
// C is not selected, so its 2 and '-' have no say.
TEST(Condense, AddsOneUnselectedTaxonOfTheSelectedTaxaCells) {
    core::DataMatrix m = makeMatrix({"A", "B", "C"}, {"01?", "11?", "2-?"});
    m.taxonSelected[0] = m.taxonSelected[1] = 1;
    Screen s("");
    condense_taxa(s.screen, m, true, [&m] {
        // Marks the new slot as selected, so the check for 0 below proves that condensing resets
        // it.
        m.taxonSelected[m.ntax] = 1;  // whatever the slot held before
        ++m.ntax;
        return true;
    });
    ASSERT_EQ(m.ntax, 4);
    EXPECT_EQ(m.codes[3].substr(0, 3), "*1?");
    EXPECT_EQ(m.taxonSelected[3], 0);
    EXPECT_EQ(s.row(0, 0, 13), "CONDENSING...");
}

TEST(Condense, NoSelectionOrNoRoomLeavesTheMatrix) {
    core::DataMatrix m = makeMatrix({"A", "B"}, {"0", "1"});
    int adds = 0;
    {
        Screen s("<Enter>");
        condense_taxa(s.screen, m, false, [&adds] { return ++adds > 0; });
        EXPECT_EQ(s.row(11, 2, 29), "NO TAXA SELECTED - HIT RETURN");
        // The selection is checked before the taxon is added, so a refusal leaves no empty taxon
        // behind.
        EXPECT_EQ(adds, 0);
    }
    m.taxonSelected[0] = 1;
    {
        Screen s("<Enter>");
        condense_taxa(s.screen, m, false, [] { return false; });
        EXPECT_EQ(s.row(11, 2, 36), "UNABLE TO ADD NEW TAXON - HIT RETURN");
        EXPECT_EQ(m.ntax, 2);
    }
}

}  // namespace
}  // namespace nuxa
