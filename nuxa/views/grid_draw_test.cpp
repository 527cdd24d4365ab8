/*
 * Draws small made-up matrices through update_screen and reads characters and colours back from
 * the page. The expected positions follow from one layout: the ruler on row 1, taxa from row 2,
 * labels 15 columns wide, so taxon t and character c stand at row 2 + t, column 15 + c while
 * nothing is scrolled. Where a test changes the view or the matrix between two updates, the return
 * value of update tells whether the base was rebuilt or came from the snapshot.
 */
#include "nuxa/views/grid_draw.h"

#include <gtest/gtest.h>

namespace nuxa {
namespace {

using platform::attributeAt;
using platform::charAt;

std::string rowText(const platform::TextPage& page, int row, int from, int count) {
    std::string s;
    for (int c = from; c < from + count; ++c) s += static_cast<char>(charAt(page, row, c));
    return s;
}

struct Fixture {
    core::DataMatrix m;
    platform::TextPage page;
    platform::Input input;
    bool commandLineMode = false;
    // Declared after the page, input and mode flag because it is built on them; the tests then
    // read the drawing straight from page.
    TextScreen screen{page, input, commandLineMode};
    GridView v;
    GridStyle style;
    bool update() { return update_screen(screen, "moths.ss", v, m, style); }

    Fixture(int ntax, int nchar) {
        EXPECT_EQ(core::allocateMatrix(m, core::CellForm::codes, ntax, nchar), core::Error::none);
        for (int t = 0; t < ntax; ++t) {
            core::setTaxonName(m, t, "Taxon" + std::to_string(t));
            // Codes count up along both the row and the column, so a cell's value tells where it
            // came from: taxon 4, character 5 is '9', and taxon 1 starts with '1'.
            for (int c = 0; c < nchar; ++c) m.codes[t][c] = static_cast<char>('0' + (t + c) % 10);
        }
        m.titleLines = {"Moths"};
        request_redraw(v);
    }
};

TEST(GridDraw, FullRedrawLaysOutRowsLabelsRulerAndStatusLine) {
    Fixture f(5, 20);
    f.m.taxonDeactivated[1] = 1;
    f.m.taxonSelected[2] = 1;
    f.m.characters[3].selected = 1;
    EXPECT_TRUE(f.update());
    const auto& p = f.page;
    EXPECT_EQ(rowText(p, 0, 0, 13), "File   Edit  ");
    EXPECT_EQ(charAt(p, 0, 79), '-');
    EXPECT_EQ(rowText(p, 1, 0, 5), "20 5 ");
    // The second ruler mark is at 15 + 10. The literal is split because the digits after \xc9
    // would otherwise be read as part of the hex escape.
    EXPECT_EQ(rowText(p, 1, 25, 3),
              "\xc9"
              "10");
    EXPECT_EQ(attributeAt(p, 1, 25), f.style.hilight);
    EXPECT_EQ(attributeAt(p, 1, 15), f.style.current);  // the current character's label
    EXPECT_EQ(rowText(p, 2, 0, 15), "[0.Taxon0     \xb3");
    EXPECT_EQ(rowText(p, 3, 0, 9), "]1.Taxon1");
    EXPECT_EQ(attributeAt(p, 3, 0), f.style.deactivated);
    EXPECT_EQ(rowText(p, 4, 0, 9), "[2*Taxon2");
    // Column 40 lies beyond the 20 cells, which shows that the selection colours the whole row.
    EXPECT_EQ(attributeAt(p, 4, 40), f.style.select);
    EXPECT_EQ(rowText(p, 3, 15, 20), "12345678901234567890");
    EXPECT_EQ(charAt(p, 3, 35), 179);  // the line right of the last character
    EXPECT_EQ(charAt(p, 7, 0), 196);   // under the last taxon
    EXPECT_EQ(f.v.bottomRow, 7);
    // Character 3 is in column 15 + 3 = 18, and row 5 holds an unselected taxon, so the colour can
    // only come from the character.
    EXPECT_EQ(attributeAt(p, 5, 18), f.style.select);  // selected character column
    // The file name's 8 letters and 8 dashes fill columns 0 to 15; the title follows at 16.
    EXPECT_EQ(rowText(p, 24, 0, 22), "moths.ss--------Moths-");
    // The cursor cell at taxon 0, character 0.
    EXPECT_EQ(attributeAt(p, 2, 15), f.style.current);
    EXPECT_EQ(p.cursorRow, 2);
    EXPECT_EQ(p.cursorColumn, 15);
}

TEST(GridDraw, AGridTopMovedDownLeavesNoCopyOfTheTaxaAboveIt) {
    Fixture f(5, 20);
    EXPECT_TRUE(f.update());
    f.v.gridTop = 5;
    request_redraw(f.v);
    EXPECT_TRUE(f.update());
    // These rows held taxa 0 to 2 in the first drawing.
    for (const int row : {2, 3, 4})
        EXPECT_EQ(rowText(f.page, row, 0, 80), std::string(80, ' ')) << row;
    EXPECT_EQ(rowText(f.page, 5, 0, 9), "[0.Taxon0");
    EXPECT_EQ(rowText(f.page, 9, 0, 9), "[4.Taxon4");
}

TEST(GridDraw, TheStatusLineShowsTheTitleUpToItsLineEnd) {
    struct Case {
        const char* name;
        std::string title;
    };
    const Case cases[] = {
        {"a line feed at the end",     "Moths\n"            },
        {"a second line",              "Moths\nof the north"},
        {"a carriage return and feed", "Moths\r\n"          },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(5, 20);
        // Only the first entry may show, and only up to its line end. The row adds up as 16 + 5 +
        // 52 + 7 = 80 cells.
        f.m.titleLines = {c.title, "second title line\n"};
        EXPECT_TRUE(f.update());
        // The codes' reading stands at the end: all 20 characters additive.
        EXPECT_EQ(rowText(f.page, 24, 0, 80),
                  "moths.ss--------Moths" + std::string(52, '-') + " ADD 20");
    }
}

TEST(GridDraw, ACursorMoveOnScreenRepaintsFromTheSnapshot) {
    Fixture f(5, 20);
    EXPECT_TRUE(f.update());
    // A change made behind the grid's back shows which way the page was painted: the old '9' at
    // row 6, column 20 means the snapshot was used.
    f.m.codes[4][5] = '?';  // not redrawn until a full redraw
    EXPECT_TRUE(navigate(f.v, f.m, nav::right));
    EXPECT_FALSE(f.update());
    // The cell the cursor left is plain again without being redrawn, since the snapshot holds no
    // cursor.
    EXPECT_EQ(attributeAt(f.page, 2, 15), f.style.text);
    EXPECT_EQ(attributeAt(f.page, 2, 16), f.style.current);
    EXPECT_EQ(charAt(f.page, 6, 20), '9');
    request_redraw(f.v);
    EXPECT_TRUE(f.update());
    EXPECT_EQ(charAt(f.page, 6, 20), '?');
}

TEST(GridDraw, CursorFrameAndColumnMode) {
    Fixture f(5, 20);
    f.v.frameLevel = 1;
    // Taxon 2 and character 4 put the cursor at row 4, column 19, on the code (2 + 4) = 6; the
    // frame takes columns 18 to 20 of rows 3 to 5.
    f.v.currentTaxon = 2;
    f.v.currentCharacter = 4;
    f.update();
    EXPECT_EQ(rowText(f.page, 3, 18, 3), "\xda\xc4\xbf");
    EXPECT_EQ(charAt(f.page, 4, 18), 179);
    EXPECT_EQ(charAt(f.page, 4, 19), '6');
    EXPECT_EQ(rowText(f.page, 5, 18, 3), "\xc0\xc4\xd9");
    f.v.entryMode = EntryMode::column;
    f.update();
    EXPECT_EQ(charAt(f.page, 20, 18), 179);  // the column markers run to row 23
    EXPECT_EQ(charAt(f.page, 23, 20), 179);
}

TEST(GridDraw, CharacterBoxShowsCodesAndNamedStates) {
    Fixture f(5, 20);
    f.v.characterFocus = true;
    f.m.characters[0].name = "Wing";
    f.m.characters[0].weight = 3;
    f.m.characters[0].stateNames[0] = "absent";
    f.m.characters[0].stateNames[1] = "present";
    f.m.characters[0].namedStateCount = 1;
    f.update();
    // With the cursor at row 2, column 15 the box takes its upper right place, from column 54.
    // This is its second line, the first being on row 1.
    EXPECT_EQ(rowText(f.page, 2, 54, 14), "  Char(0) /3  ");
    EXPECT_EQ(rowText(f.page, 3, 54, 14), "    + additive");
    EXPECT_EQ(rowText(f.page, 5, 54, 8), "  Wing: ");
    EXPECT_EQ(rowText(f.page, 7, 54, 15), "    1 = present");
    EXPECT_EQ(attributeAt(f.page, 7, 54), f.style.infoBox);
}

TEST(GridDraw, ColumnListShowsCellsOrStateNames) {
    Fixture f(5, 20);
    // In character 2 the five taxa have codes 2 to 6, so only taxon 1, with code 3, has a state
    // name to show.
    f.m.characters[2].stateNames[3] = "long";
    f.v.currentCharacter = 2;
    f.v.columnList = 1;
    f.update();
    // One column left of the cursor column, the label width wide.
    EXPECT_EQ(rowText(f.page, 3, 16, 9), " 3 Taxon1");
    f.v.columnList = 2;
    f.update();
    EXPECT_EQ(rowText(f.page, 3, 16, 7), " 3 long");
    EXPECT_EQ(rowText(f.page, 2, 16, 3), " 2 ");  // no state name
    EXPECT_EQ(charAt(f.page, 3, 14), 179);
}

TEST(GridDraw, DiagonalNamesSkipTheCursorRowAndUnnamedCharacters) {
    Fixture f(8, 40);
    f.m.characters[0].name = "Wing";
    // Character 3 would fall on row 3, where the cursor is, and so moves down to row 4 but keeps
    // column 18.
    f.m.characters[3].name = "Leg";
    // The second band starts with character 22, so this one is at row 1, column 39.
    f.m.characters[23].name = "Eye";
    f.v.labelsMode = LabelsMode::all;
    f.v.currentTaxon = 1;  // cursor row 3
    f.update();
    EXPECT_EQ(rowText(f.page, 0, 15, 7),
              "\xc9"
              "0.Wing");
    EXPECT_EQ(rowText(f.page, 4, 18, 6),
              "\xc9"
              "3.Leg");  // row 3 is skipped
    EXPECT_EQ(rowText(f.page, 1, 39, 7),
              "\xc9"
              "23.Eye");
    EXPECT_EQ(attributeAt(f.page, 1, 39), f.style.hilight);
}

TEST(GridDraw, TaxonRowsAroundTheCursorAndRowEntry) {
    Fixture f(6, 20);
    f.style.highlightTaxon = true;
    f.v.entryMode = EntryMode::row;
    f.v.currentTaxon = 2;  // cursor row 4
    f.update();
    // Column 40 is clear of the cells, so only the highlight decides the colour there.
    EXPECT_EQ(attributeAt(f.page, 3, 40), f.style.current);
    EXPECT_EQ(attributeAt(f.page, 5, 40), f.style.current);
    EXPECT_EQ(attributeAt(f.page, 4, 40), f.style.text);
    EXPECT_EQ(rowText(f.page, 3, 15, 20), std::string(20, ' '));  // rows beside it blanked
    EXPECT_EQ(rowText(f.page, 5, 15, 3), "   ");
    EXPECT_EQ(rowText(f.page, 3, 0, 5), "[1.Ta");  // labels stay
}

}  // namespace
}  // namespace nuxa

namespace nuxa {
namespace {

// The grid takes the page as it is: the status line is its last row, the
// taxa fill the rows above it, the cells and the ruler run to its right edge.
TEST(GridDraw, PagesOfOtherSizesKeepTheStatusLineLastAndFillTheRest) {
    struct Case {
        int rows, columns;
        int lastTaxonShown;  // on row rows - 2
        int lastCellColumn;  // the cell of the last visible character
    };
    // Taxa run from row 2 to the row above the status line, so the last one shown is rows - 4: 43
    // rows give 39.
    const Case cases[] = {
        {24, 80,  20, 79 },
        {25, 80,  21, 79 },
        {43, 132, 39, 131},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        // Enough taxa and characters to overfill the largest page in the table.
        Fixture f(60, 300);
        platform::resizePage(f.page, c.rows, c.columns);
        EXPECT_TRUE(f.update());
        const auto& p = f.page;
        EXPECT_EQ(rowText(p, c.rows - 1, 0, 8), "moths.ss");
        EXPECT_EQ(rowText(p, c.rows - 1, c.columns - 9, 9), "- ADD 300");
        const std::string label = "[" + std::to_string(c.lastTaxonShown) + ".Taxon";
        EXPECT_EQ(rowText(p, c.rows - 2, 0, static_cast<int>(label.size())), label);
        // On 80 columns the last cell belongs to character 79 - 15 = 64, and taxon 0 has '4'
        // there.
        const int character = c.lastCellColumn - 15;
        EXPECT_EQ(charAt(p, 2, c.lastCellColumn), '0' + character % 10);
        // Both sizes are packed into one number, such as 43132 for 43 rows of 132 columns.
        EXPECT_EQ(f.v.screenRows * 1000 + f.v.screenColumns, c.rows * 1000 + c.columns);
        // The ruler marks every ten characters up to the edge.
        const int lastMark = 15 + (c.columns - 15 - 5) / 10 * 10;
        // On 132 columns the last mark stands at 15 + 110 = 125, on 80 columns at 75.
        EXPECT_EQ(charAt(p, 1, lastMark), 0xc9) << lastMark;
        // Moving down past the last row scrolls one taxon.
        f.v.currentTaxon = c.lastTaxonShown + 1;
        (void)f.update();
        EXPECT_EQ(f.v.firstTaxon, 1);
    }
}

}  // namespace
}  // namespace nuxa
