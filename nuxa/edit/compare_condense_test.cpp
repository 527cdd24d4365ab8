#include <gtest/gtest.h>

#include "nuxa/edit/compare.h"
#include "nuxa/edit/condense.h"
#include "nuxa/edit/views_test_support.h"

namespace nuxa {
namespace {

using views_test::makeMatrix;
using views_test::Screen;

constexpr int hilight = 31, text = 7;

TEST(Compare, DifferingLinesAreHilighted) {
    // Characters: 0 0 1 differ; 0 0 0 agree; the unselected taxon 3 is not looked at.
    core::DataMatrix m = makeMatrix({"A", "B", "C", "D"}, {"00", "00", "10", "01"});
    m.characters[0].name = "wing";
    for (int t = 0; t < 3; ++t) m.taxonSelected[t] = 1;
    Screen s("<Enter>");
    compare_taxa(s.screen, m);
    EXPECT_EQ(s.row(0, 0, 12), "COMPARING...");
    EXPECT_EQ(s.row(0, 40, 1) + s.row(1, 42, 1) + s.row(2, 44, 1), "ABC");
    EXPECT_EQ(s.row(4, 0, 45), " Char 0:                         wing : 0 0 1");
    EXPECT_EQ(s.attr(4, 1), hilight);
    EXPECT_EQ(s.row(5, 0, 45), " Char 1:                              : 0 0 0");
    EXPECT_EQ(s.attr(5, 1), text);
    EXPECT_EQ(s.row(24, 1, 22), "HIT RETURN TO CONTINUE");
}

TEST(Compare, TheColonStandsBeforeTheCellsWhateverTheNumberOrName) {
    core::DataMatrix m = makeMatrix({"A"}, {std::string(120, '0')});
    m.characters[10].name = "wing";
    m.characters[11].name = std::string(40, 'n');
    m.characters[110].name = "eye";
    struct Case {
        int character;
        std::string line;
    };
    const Case cases[] = {
        {10,  "Char 10:                        wing :"},
        {11,  "Char 11: nnnnnnnnnnnnnnnnnnnnnnnnnnn :"},
        {110, "Char 110:                        eye :"},
        {9,   "Char 9:                              :"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.character);
        EXPECT_EQ(compare_line(m, c.character), c.line);
    }
}

TEST(Compare, PagesAfterRow22AndStopsOnEsc) {
    // Two selected taxa: lines from row 3, so row 22 holds character 19.
    core::DataMatrix m = makeMatrix({"A", "B"}, {std::string(30, '0'), std::string(30, '1')});
    m.taxonSelected[0] = m.taxonSelected[1] = 1;
    {
        Screen s("<Enter>");
        compare_taxa(s.screen, m);
        // The second page: characters 20 to 29 from row 3, the rows under them blank.
        EXPECT_EQ(s.row(3, 1, 8), "Char 20:");
        EXPECT_EQ(s.row(12, 1, 8), "Char 29:");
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

TEST(Compare, MoreThan15SelectedTaxaAreRefused) {
    core::DataMatrix m =
        makeMatrix(std::vector<std::string>(16, "T"), std::vector<std::string>(16, "0"));
    for (int t = 0; t < 16; ++t) m.taxonSelected[t] = 1;
    Screen s("<Enter>");
    compare_taxa(s.screen, m);
    EXPECT_EQ(s.row(11, 12, 48), "TOO MANY TAXA SELECTED FOR COMPARE (HIT ANY KEY)");
    EXPECT_NE(s.row(2, 1, 4), "Char");
}

TEST(Condense, CellsInEachResolveMode) {
    struct Case {
        std::string cells;
        char resolveOff, resolveOn;
    };
    const Case cases[] = {
        {"111", '1', '1'},
        {"1?1", '*', '1'},
        {"12?", '*', '*'},
        {"???", '?', '?'},
        {"?-",  '*', '?'},
        {"*?",  '*', '*'},
        {"1*",  '*', '1'},
        {"a?a", '*', 'a'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cells);
        std::vector<std::string> rows;
        for (char cell : c.cells) rows.emplace_back(1, cell);
        const core::DataMatrix m = makeMatrix(std::vector<std::string>(rows.size(), "T"), rows);
        std::vector<int> taxa;
        for (int t = 0; t < m.ntax; ++t) taxa.push_back(t);
        EXPECT_EQ(condensed_cell(m, taxa, 0, false), c.resolveOff);
        EXPECT_EQ(condensed_cell(m, taxa, 0, true), c.resolveOn);
    }
}

TEST(Condense, AddsOneUnselectedTaxonOfTheSelectedTaxaCells) {
    core::DataMatrix m = makeMatrix({"A", "B", "C"}, {"01?", "11?", "2-?"});
    m.taxonSelected[0] = m.taxonSelected[1] = 1;
    Screen s("");
    condense_taxa(s.screen, m, true, [&m] {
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
