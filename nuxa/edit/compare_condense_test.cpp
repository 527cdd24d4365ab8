/*
 * Checks the fixed width of the comparison line and the cell that condensing gives a group of
 * taxa, with a table of cases for each run on small matrices.
 */
#include <gtest/gtest.h>

#include "nuxa/edit/compare.h"
#include "nuxa/edit/condense.h"
#include "nuxa/edit/test_matrices.h"

namespace nuxa {
namespace {

using test::makeMatrix;

TEST(Compare, TheColonStandsBeforeTheCellsWhateverTheNumberOrName) {
    core::DataMatrix m = makeMatrix({"A"}, {std::string(120, '0')});
    m.characters[10].name = "wing";
    m.characters[11].name = std::string(40, 'n');
    m.characters[110].name = "eye";
    struct Case {
        int character;
        std::string line;
    };
    // Number and name share 38 columns: "Char 11: " takes 9 and " :" takes 2, so 27 of the 40 n's
    // remain, while the three-digit 110 leaves 26 for "eye".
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

TEST(Condense, CellsInEachResolveMode) {
    struct Case {
        std::string cells;
        char resolveOff, resolveOn;
    };
    // With resolve on, cells without a state are passed over, so "1*" gives '1'. When differing
    // cells hold no state at all, a '*' among them gives '*', otherwise the result is '?'.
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

}  // namespace
}  // namespace nuxa
