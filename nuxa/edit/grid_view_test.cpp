/*
 * Checks the cursor and scroll rules on plain GridView values, without a page to draw on. A
 * default view has 25 rows and 80 columns, the grid top on row 2 and labels 15 wide, so taxa show
 * on rows 2 to 23 and characters on columns 15 to 79; most expected numbers come from these
 * limits. Tests that read cursorRow or cursorColumn call clamp_view first, since navigate and
 * advance_cursor do not set them. The paging tables leave that call out and so check what the key
 * itself does.
 */
#include "nuxa/edit/grid_view.h"

#include <gtest/gtest.h>

namespace nuxa {
namespace {

// The cells do not matter to these tests, only ntax and nchar. EXPECT is used because the ASSERT
// forms return without a value, which a function that returns a matrix cannot do.
core::DataMatrix blankMatrix(int ntax, int nchar) {
    core::DataMatrix m;
    EXPECT_EQ(core::allocateMatrix(m, core::CellForm::codes, ntax, nchar), core::Error::none);
    return m;
}

TEST(GridView, DownFromTaxon21Of25ScrollsOneRow) {
    const core::DataMatrix m = blankMatrix(25, 10);
    GridView v;
    v.currentTaxon = 21;
    // Taxon 21 is on row 21 + 2 = 23, the last grid row, so nothing has to move yet.
    EXPECT_EQ(clamp_view(v, m), 0);
    EXPECT_TRUE(navigate(v, m, nav::down));
    // navigate only moves the cursor to taxon 22; the scroll comes from clamp_view, as 22 + 2 - 23
    // = 1.
    EXPECT_EQ(clamp_view(v, m), 1);
    EXPECT_EQ(v.firstTaxon, 1);
    EXPECT_EQ(v.cursorRow, 23);
}

TEST(GridView, CtrlPageDownShowsTheLastTenTaxa) {
    const core::DataMatrix m = blankMatrix(25, 10);
    GridView v;
    EXPECT_TRUE(navigate(v, m, nav::ctrlPageDown));
    // Needed for cursorRow, which is still 0 after the key: 24 + 2 - 15 = 11.
    clamp_view(v, m);
    EXPECT_EQ(v.firstTaxon, 15);
    EXPECT_EQ(v.currentTaxon, 24);
    EXPECT_EQ(v.cursorRow, 2 + 9);
    // The key moved the first taxon from 0 to 15, and navigate turns such a change into a redraw
    // request.
    EXPECT_GT(v.redrawRequest, 0);
}

TEST(GridView, ClampKeepsTheCursorInsideAndOnScreen) {
    const core::DataMatrix m = blankMatrix(30, 100);
    GridView v;
    v.currentTaxon = 99;
    v.currentCharacter = 99;
    // One correction for each direction. Bringing the cursor back from taxon 99 to 29 is not
    // counted, as only scroll changes are.
    EXPECT_EQ(clamp_view(v, m), 2);
    EXPECT_EQ(v.currentTaxon, 29);
    EXPECT_EQ(v.firstTaxon, 29 + 2 - 23);
    EXPECT_EQ(v.firstCharacter, 99 + 15 - 79);
    EXPECT_EQ(v.cursorColumn, 79);
    v.currentTaxon = v.currentCharacter = 0;
    // The cursor is now left of and above the visible part, so each scroll position goes back to 0
    // and counts once.
    EXPECT_EQ(clamp_view(v, m), 2);
    EXPECT_EQ(v.cursorRow, 2);
    EXPECT_EQ(v.cursorColumn, 15);
}

// Each case starts from a new view and takes one step. The beeps tell the edges apart, 2 for a
// taxon edge and 1 for a character edge, and are 0 where the bell is off or the step wraps.
TEST(GridView, AdvanceCursorByEntryMode) {
    struct Case {
        const char* name;
        EntryMode mode;
        int taxon, character, step;
        bool bell;
        int wantTaxon, wantCharacter, wantBeeps;
    };
    // A matrix of 6 taxa by 8 characters.
    const Case cases[] = {
        {"default steps right",                                     EntryMode::defaultMode, 2, 3, 1,  false, 2, 4, 0},
        {"default stays on the last character",                     EntryMode::defaultMode, 2, 7, 1,  true,  2, 7, 1},
        {"row mode steps down",                                     EntryMode::row,         2, 3, 1,  false, 3, 3, 0},
        {"row mode wraps to the next character",                    EntryMode::row,         5, 3, 1,  false, 0, 4, 0},
        {"row mode stops at the last cell",                         EntryMode::row,         5, 7, 1,  true,  5, 7, 2},
        {"column mode never moves",                                 EntryMode::column,      5, 7, 1,  true,  5, 7, 0},
        {"backspace at character 0 goes up a row",                  EntryMode::defaultMode, 5, 0, -1, false, 4, 7,
         0                                                                                                          },
        {"backspace at the first cell stays",                       EntryMode::defaultMode, 0, 0, -1, true,  0, 0, 1},
        {"row backspace at taxon 0 goes to the previous character", EntryMode::row,         0, 3, -1, false,
         5,                                                                                                     2, 0},
    };
    const core::DataMatrix m = blankMatrix(6, 8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridView v;
        v.entryMode = c.mode;
        v.currentTaxon = c.taxon;
        v.currentCharacter = c.character;
        // A value the function never gives, so a path that forgot to set the beeps would show.
        // Column mode returns early and must still give 0.
        int beeps = -1;
        advance_cursor(v, m, c.step, c.bell, beeps);
        EXPECT_EQ(v.currentTaxon, c.wantTaxon);
        EXPECT_EQ(v.currentCharacter, c.wantCharacter);
        EXPECT_EQ(beeps, c.wantBeeps);
    }
}

TEST(GridView, AdvanceScrollsRightPastTheLastVisibleColumn) {
    const core::DataMatrix m = blankMatrix(5, 100);
    GridView v;
    // 64 + 15 = 79 is the last column; one step on would be column 80, so the first character has
    // to become 1.
    v.currentCharacter = 64;  // column 79
    int beeps = 0;
    advance_cursor(v, m, 1, false, beeps);
    EXPECT_EQ(v.firstCharacter, 1);
    // advance_cursor has already scrolled, so there is nothing left to correct; the call still
    // derives the cursor column.
    EXPECT_EQ(clamp_view(v, m), 0);
    EXPECT_EQ(v.cursorColumn, 79);
}

// A page is 79 - 15 = 64 characters. Home on 70 thus goes to 6, and End from 164 aims at 228, is
// held at 199 and puts the first character at 199 - 64 = 135.
TEST(GridView, HorizontalPagingKeys) {
    struct Case {
        const char* name;
        int nchar, first, current, key;
        int wantFirst, wantCurrent;
    };
    const Case cases[] = {
        {"home goes to the first visible",                200, 10,  30,  nav::home,    10,  10 },
        {"home on the first visible scrolls a page left", 200, 70,  70,  nav::home,    6,   6  },
        {"home does not scroll below 0",                  200, 10,  10,  nav::home,    0,   0  },
        {"end goes to the last visible",                  200, 0,   5,   nav::end,     0,   64 },
        {"end on the last visible pages on",              200, 0,   64,  nav::end,     64,  128},
        {"end pages no further than the last",            200, 100, 164, nav::end,     135, 199},
        {"end at the last character scrolls by 10",       200, 135, 199, nav::end,     145, 199},
        {"end with few characters keeps the first at 0",  30,  0,   29,  nav::end,     0,   29 },
        {"shift-F1 drags the cursor",                     200, 5,   69,  nav::shiftF1, 4,   68 },
        {"shift-F2 drags the cursor",                     200, 5,   5,   nav::shiftF2, 6,   6  },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const core::DataMatrix m = blankMatrix(5, c.nchar);
        // The view is new for each case, so only the two positions set below differ from the
        // defaults.
        GridView v;
        v.firstCharacter = c.first;
        v.currentCharacter = c.current;
        EXPECT_TRUE(navigate(v, m, c.key));
        EXPECT_EQ(v.firstCharacter, c.wantFirst);
        EXPECT_EQ(v.currentCharacter, c.wantCurrent);
    }
}

// The span is 23 - 2 = 21 rows. Shift-F3 takes the first taxon from 10 to 9 and the cursor from 31
// to 9 + 21 = 30; page down from 55 aims at 65 but stops at 60 - 2 = 58.
TEST(GridView, VerticalPagingKeys) {
    struct Case {
        const char* name;
        int first, current, key;
        int wantFirst, wantCurrent;
    };
    // 60 taxa.
    const Case cases[] = {
        {"page down keeps the cursor at or below the first", 0,  3,  nav::pageDown,   10, 10},
        {"page down stops two before the end",               55, 57, nav::pageDown,   58, 58},
        {"page up keeps the cursor within 21 rows",          30, 55, nav::pageUp,     20, 41},
        {"page up at the top moves the cursor",              0,  15, nav::pageUp,     0,  5 },
        {"up stops at taxon 0",                              0,  0,  nav::up,         0,  0 },
        {"down stops at the last taxon",                     40, 59, nav::down,       40, 59},
        {"ctrl-page-up",                                     30, 40, nav::ctrlPageUp, 0,  0 },
        {"shift-F4 drags the cursor",                        10, 10, nav::shiftF4,    11, 11},
        {"shift-F3 drags the cursor",                        10, 31, nav::shiftF3,    9,  30},
    };
    // One matrix serves all cases because navigate takes it as const and changes only the view.
    const core::DataMatrix m = blankMatrix(60, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridView v;
        v.firstTaxon = c.first;
        v.currentTaxon = c.current;
        EXPECT_TRUE(navigate(v, m, c.key));
        EXPECT_EQ(v.firstTaxon, c.wantFirst);
        EXPECT_EQ(v.currentTaxon, c.wantCurrent);
    }
}

TEST(GridView, LabelWidthStaysBetween4And40) {
    const core::DataMatrix m = blankMatrix(5, 5);
    GridView v;
    v.labelWidth = 4;
    // At the limit the key still counts as a navigation key and returns true, but the width stays
    // and no redraw is asked for.
    EXPECT_TRUE(navigate(v, m, nav::shiftF6));
    EXPECT_EQ(v.labelWidth, 4);
    EXPECT_EQ(v.redrawRequest, 0);
    v.labelWidth = 40;
    EXPECT_TRUE(navigate(v, m, nav::shiftF5));
    EXPECT_EQ(v.labelWidth, 40);
    EXPECT_TRUE(navigate(v, m, nav::shiftF6));
    EXPECT_EQ(v.labelWidth, 39);
    // Exactly one request: the two keys pressed at a limit added none, and the width was also set
    // directly, which adds none either.
    EXPECT_EQ(v.redrawRequest, 1);
    EXPECT_FALSE(navigate(v, m, 33));
}

// The view starts at taxon 2 and character 5, so forgetting either the grid top or the scroll
// position gives a wrong number.
TEST(GridView, ClicksCountRowsFromTheGridTopInForce) {
    const core::DataMatrix m = blankMatrix(10, 20);
    GridView v;
    v.gridTop = 4;
    v.firstTaxon = 2;
    v.firstCharacter = 5;
    EXPECT_EQ(clicked_taxon(v, m, 4), 2);
    EXPECT_EQ(clicked_taxon(v, m, 11), 9);
    // Row 12 works out as taxon 10, one past the last of 10 taxa.
    EXPECT_EQ(clicked_taxon(v, m, 12), -1);
    // Row 3 works out as taxon 1, which exists, so only the comparison with the grid top refuses
    // it.
    EXPECT_EQ(clicked_taxon(v, m, 3), -1);
    EXPECT_EQ(clicked_taxon(v, m, 0), -1);
    EXPECT_EQ(clicked_character(v, m, 14), -1);
    EXPECT_EQ(clicked_character(v, m, 15), 5);
    // 29 + 5 - 15 = 19 is the last of 20 characters; the next column gives 20 and so -1.
    EXPECT_EQ(clicked_character(v, m, 29), 19);
    EXPECT_EQ(clicked_character(v, m, 30), -1);
}

}  // namespace
}  // namespace nuxa

namespace nuxa {
namespace {

TEST(GridView, WiderPagesStartWithNameColumnsWideEnoughForTheNames) {
    struct Case {
        int columns, longestName, ntax, width;
    };
    // The width wanted is the name, the digits of the last taxon number and 3 more. For 400
    // columns that is 49 + 3 + 3 = 55, within the room of 15 + 160 = 175, so only the upper limit
    // of 40 cuts it. For the short names it is 5 + 1 + 3 = 9, which the lower limit raises to 15.
    const Case cases[] = {
        {80,  30, 100, 15}, // the PC page keeps its 15
        {132, 22, 40,  27}, // "[39." and 22 letters and the column line
        {100, 30, 40,  25}, // at most half the extra room
        {132, 5,  9,   15}, // short names keep 15
        {400, 49, 200, 40}, // never past 40
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        EXPECT_EQ(start_label_width(c.columns, c.longestName, c.ntax), c.width);
    }
}

}  // namespace
}  // namespace nuxa
