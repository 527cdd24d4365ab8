/*
 * Runs the editor on small matrices with a key script and checks the characters and colours on the
 * screen it leaves. Grid does the shared work in its constructor: it writes the data file, plays
 * the keys, takes one screenshot before quitting and keeps the exit code and page. Until keys
 * scroll or change the layout, taxon 0 is on row 2 and character 0 in column 15.
 */
#include "tests/e2e/nuxa_harness.h"

namespace {

using namespace nuxa_e2e;

constexpr int currentColour = 79, selectColour = 110;

std::string repeat(const std::string& key, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += key;
    return s;
}

// The keys must end with the grid in control, since the screenshot and quit keys are added after
// them.
struct Grid {
    e2e::TempFolder dir;
    platform::TextPage page;
    int code = -1;
    Grid(int ntax, int nchar, const std::string& keys, const std::string& tail = "") {
        dir.write("m.ss", matrixFile(ntax, nchar, tail));
        // Leaving, the edits are let go.
        const e2e::RunResult r = runNuxa(dir, keys + "<Shot s.txt>qyn", {"m.ss"});
        code = r.returnCode;
        page = shot(dir, "s.txt");
    }
};

// Rows 2 to 23 hold 22 taxa, so taxon 22 is the first that does not fit: taxon 1 moves to the top
// row.
TEST(NuxaGrid, DownFromTaxon21Of25ScrollsByOneRow) {
    Grid g(25, 5, repeat("<Down>", 22));
    EXPECT_EQ(g.code, 0);
    EXPECT_EQ(text(g.page, 2, 0, 5), "[1.T1");
    EXPECT_EQ(text(g.page, 23, 0, 7), "[22.T22");
    EXPECT_EQ(attr(g.page, 23, 0), currentColour);
}

TEST(NuxaGrid, CtrlPageDownShowsTheLastTenTaxa) {
    Grid g(25, 5, "<C-PgDn>");
    EXPECT_EQ(text(g.page, 2, 0, 7), "[15.T15");
    EXPECT_EQ(text(g.page, 11, 0, 7), "[24.T24");
    EXPECT_EQ(attr(g.page, 11, 15), currentColour);
    // Without the cast, byte 196 would read as -60 where char is signed and never match.
    EXPECT_EQ(static_cast<unsigned char>(text(g.page, 12, 0, 1)[0]), 196);
}

TEST(NuxaGrid, EntryModesMoveTheCursorTheirWay) {
    struct Case {
        const char* name;
        int ntax, nchar;
        std::string keys;
        int cellRow, cellColumn;
        char cell;
        int cursorRow, cursorColumn;
    };
    // In the row mode case, three Rights and three Downs reach column 18 on row 5, the last taxon;
    // typing 5 there sends the cursor to row 2, column 19.
    const Case cases[] = {
        {"four digits at the last character stay there",         4, 5, "<End>1234",       2, 19, '4', 2, 19},
        {"row mode wraps to the next character",                 4, 6,
         "<A-m>r<Right><Right><Right><Down><Down><Down>5",                                5, 18, '5', 2, 19},
        {"column mode never moves",                              4, 6, "<A-m>c<Right>77", 2, 16, '7', 2, 16},
        {"backspace at character 0 blanks the row above's last", 8, 5,
         "<Down><Down><Down><Down><Down><BS>",                                            6, 19, ' ', 6, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g(c.ntax, c.nchar, c.keys);
        EXPECT_EQ(g.code, 0);
        EXPECT_EQ(text(g.page, c.cellRow, c.cellColumn, 1)[0], c.cell);
        EXPECT_EQ(attr(g.page, c.cursorRow, c.cursorColumn), currentColour);
    }
}

TEST(NuxaGrid, DeactivatedAndSelectedTaxaLabels) {
    Grid g(5, 5, "<Down><Down>s<Up><Up>", "#\ntt ] 1;\n");
    EXPECT_EQ(text(g.page, 3, 0, 5), "]1.T1");
    EXPECT_EQ(attr(g.page, 3, 0), 0);
    EXPECT_EQ(text(g.page, 4, 0, 5), "[2*T2");
    // The characters end in column 19, so column 30 shows that the selection colour runs on past
    // the data.
    EXPECT_EQ(attr(g.page, 4, 30), selectColour);
    EXPECT_EQ(attr(g.page, 5, 30), 7);
}

TEST(NuxaGrid, LabelWidthStopsAtFour) {
    Grid g(4, 5, repeat("<S-F6>", 12));
    // Twelve presses move the data only eleven columns, from 15 to 4.
    EXPECT_EQ(static_cast<unsigned char>(text(g.page, 2, 3, 1)[0]), 179);
    EXPECT_EQ(text(g.page, 2, 4, 5), "01201");
}

TEST(NuxaGrid, TheCommandLineComesBackUntilEsc) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 5));
    const e2e::RunResult r =
        runNuxa(dir, "<F10>TOP 4<Enter><Shot a.txt>LAB 2<Enter><Esc><Shot b.txt>qy", {"m.ss"});
    EXPECT_EQ(r.returnCode, 0);
    const auto a = shot(dir, "a.txt");
    EXPECT_EQ(text(a, 22, 2, 15), "ENTER COMMAND: ");
    EXPECT_EQ(text(a, 4, 0, 5), "[0.T0");
    // The rows the grid moved away from are blank, not a second copy.
    EXPECT_EQ(text(a, 2, 0, 80), std::string(80, ' '));
    EXPECT_EQ(text(a, 3, 0, 80), std::string(80, ' '));
    const auto b = shot(dir, "b.txt");
    EXPECT_EQ(text(b, 22, 2, 15), "               ");
    // The literal is split because a hex escape would otherwise take in the digits 1 and 0.
    EXPECT_EQ(text(b, 2, 25, 3),
              "\xc9"
              "10");
}

TEST(NuxaGrid, AMousePressPicksTheCellUnderIt) {
    // Grid top 4: the press on row 6 is taxon 2; column 18 is character 3.
    Grid g(5, 6, "<F10>TOP 4<Enter><Esc><Mouse 144 48 1>", "");
    // Mouse positions count eight units to a cell: 144 / 8 is column 18 and 48 / 8 is row 6.
    EXPECT_EQ(attr(g.page, 6, 18), currentColour);
}

}  // namespace
