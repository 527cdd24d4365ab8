/*
 * Drives the settings editor from key scripts on a VGA page and checks what it leaves behind:
 * pixels, setting values, the cursor and the calls handed on. Editor::run parses the keys,
 * connects a script source to the input and runs settingsOverview in edit mode until the script
 * ends or a key leaves it. The page is then decoded back into characters by matching its pixels
 * against the glyph table, so text and colour are tested as drawn. Settings, cursor and page live
 * in the Editor, so a second run on the same one continues from the first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "arbrix/display/display_test_support.h"
#include "arbrix/display/settings_screen.h"
#include "platform/graphics/glyphs.h"
#include "platform/input/key_script.h"
#include "platform/input/script_source.h"

namespace arbrix {
namespace {

using testing::Fixture;
using testing::fourTaxa;
using testing::readFixture;

// The settings screen on a VGA page, its keys from a script.
struct Editor {
    Fixture f;
    Display d;
    platform::Graphics g;
    platform::Input input;
    std::unique_ptr<platform::ScriptSource> source;
    // A full copy of the page, needed because the highlight is gone from g once the editor has
    // left.
    platform::Graphics shot;  // the screen at the script's <Shot>
    // Initialised from f, so f has to stay declared above it: members are built in declaration
    // order.
    Scene scene{f.matrix, f.model, f.settings, nullptr, {}, {}};
    std::vector<int> printed;  // basal nodes handed to printing
    std::string printFile = "prn";
    int autoScaled = 0;
    bool lost = false;

    // The VGA mode goes into d first, because the layout, the reset and the screen setup are all
    // handed d afterwards.
    Editor() {
        readFixture(f, fourTaxa);
        d.geometry.mode = platform::VideoMode::vga;
        layoutTree(d, scene);
        resetLayout(d, scene);
        initScreen(d, g, scene);
    }
    // The result refers to f.settings and to the caller's font register instead of copying them,
    // so it must not outlive either; a setting changed later still shows through it.
    SettingsScreen screen(const core::SoftFontRegister& fonts) {
        SettingsScreen s{f.settings, fonts};
        s.rootNumber = f.model.tree.root;
        s.printFile = &printFile;
        // The callbacks record their calls in this Editor through its address, so it must not move
        // while a returned screen is in use.
        s.print = [this](int basal) { printed.push_back(basal); };
        s.autoScale = [this] { ++autoScaled; };
        s.inputLost = [this] { lost = true; };
        return s;
    }
    // Runs the editor over `keys` (it leaves at their end or at Esc).
    void run(const std::string& keys, const core::SoftFontRegister& fonts = {}) {
        platform::KeyScript script;
        std::string error;
        // A failed parse returns from run alone, not from the calling test, whose later checks
        // then see the state from before.
        ASSERT_TRUE(platform::parseKeyScript(keys, script, error)) << error;
        // The callback ignores the name it is given and copies g, so a later shot replaces an
        // earlier one. The member owns the source because input holds a bare pointer to it.
        source =
            std::make_unique<platform::ScriptSource>(std::move(script), [this](const std::string&) {
                shot = g;
                return true;
            });
        // A new Input drops whatever an earlier run left in it; the cursor is kept, since it lives
        // in d.
        input = platform::Input{};
        input.source = source.get();
        SettingsScreen s = screen(fonts);
        settingsOverview(d, g, input, s, true);
    }

    // The character of a text cell and its colour, read back from the
    // pixels: the cell's top row is blank in every glyph, so it shows the
    // background, which the highlight may have changed.
    struct Cell {
        char c = '?';
        int colour = -1;
    };
    // Rows and columns count from 1: cell(2, 15) starts at pixel x = 14 * 8 = 112 and y = one row
    // height. It reads g, so after run it shows the page as the editor left it.
    Cell cell(int row, int column) const { return cellOf(g, row, column); }
    Cell cellOf(const platform::Graphics& page, int row, int column) const {
        const int w = 8, h = d.geometry.rowHeight;
        const platform::GlyphTable& glyphs = platform::glyphsForCell(h);
        const int top = (h - glyphs.height) / 2;
        const int x0 = (column - 1) * w, y0 = (row - 1) * h;
        const int background = platform::pixelAt(page, page.visualPage, x0, y0);
        Cell out;
        // Tries the printable codes from the space upwards and takes the first whose pattern fits,
        // so a blank cell matches the space at once.
        for (int code = 32; code < 127; ++code) {
            const std::uint8_t* rows = glyphs.rows + static_cast<std::size_t>(code) * glyphs.height;
            bool same = true;
            int colour = -1;
            for (int y = 0; y < glyphs.height && same; ++y)
                for (int x = 0; x < 8 && same; ++x) {
                    const int p = platform::pixelAt(page, page.visualPage, x0 + x, y0 + top + y);
                    const bool lit = (rows[y] & (0x80 >> x)) != 0;
                    // A lit glyph bit must differ from the background and an unlit one must equal
                    // it; bit 0x80 is the leftmost pixel. The first mismatch ends both loops.
                    same = lit == (p != background);
                    if (lit) colour = p;
                }
            if (same) {
                out.c = static_cast<char>(code);
                // A space has no lit pixel and would report -1, so the background colour is given
                // instead.
                out.colour = code == ' ' ? background : colour;
                return out;
            }
        }
        // No glyph fitted: the result keeps '?' with colour -1, whereas a question mark really
        // drawn carries the colour of its pixels.
        return out;
    }
    std::string text(int row, int column, int length) const {
        std::string s;
        for (int i = 0; i < length; ++i) s += cell(row, column + i).c;
        return s;
    }
};

// The places follow from 21 items in each of the first three columns: SOX, at row 21 of the third,
// is item 2 * 21 + 20 = 62, and the decimals start in the fourth. The empty script lets the editor
// draw and then run out of input.
TEST(SettingsScreen, SixColumnsOfKeysValuesAndColoursWithTheKeyLineBelow) {
    Editor e;
    e.f.settings.cfh = 12;
    e.run("");
    struct Case {
        int row, column;
        std::string text;
    };
    // clang-format off
    const Case cases[] = {
        {1,  1,  "MAXTREE 100"},
        {21, 1,  "BRAND 0"},      // item 20, the last of the first column
        {1,  15, "LAND 0"},       // item 21
        {21, 29, "SOX 0"},        // the last whole number
        {23, 29, "ROOT = 6"},
        {1,  43, "SQUEEZE 0.0"},
        {2,  43, "TP 16.6"},
        {19, 57, "CSM"},
        {10, 69, "CS9"},
        {10, 43, "PFILE"},
        {11, 43, "prn"},
        {25, 1,  "Valid Keys: (P)rint (A)utoprint (N)odeprint (F)ile <SPC> <BS> <F10> <ESC>"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Reads just as many cells as the expected text has, so what follows it on the row is left
        // open.
        EXPECT_EQ(e.text(c.row, c.column, static_cast<int>(c.text.size())), c.text);
    }
    // Keys in CTEXT, values in CCOM; colour keys in their own colour.
    EXPECT_EQ(e.cell(1, 1).colour, e.f.settings.ctext);
    // MAXTREE fills columns 1 to 7 and a space column 8, so its value begins at column 9.
    EXPECT_EQ(e.cell(1, 9).colour, e.f.settings.ccom);
    EXPECT_EQ(e.cell(1, 57).colour, 12);                // CFH
    EXPECT_EQ(e.cell(3, 69).colour, e.f.settings.cs2);  // CS2
}

// The inversion is an exclusive or with CNS: background 0 turns into cns, and text in ctext into
// ctext ^ cns. The shot catches this during the wait, while g is read after the editor has left.
TEST(SettingsScreen, TheHighlightInvertsTheCursorsLabelWhileTheEditorWaits) {
    Editor e;
    e.run("<Down><Right><Shot s>");
    const int cns = e.f.settings.cns;
    // Row 2 of column 1 is BTIP: its cells show in CNS behind the key.
    EXPECT_EQ(e.text(2, 15, 6), "BTIP 0");
    EXPECT_EQ(platform::pixelAt(e.shot, e.shot.visualPage, 14 * 8, e.d.geometry.rowHeight), cns);
    EXPECT_EQ(e.cellOf(e.shot, 2, 15).colour, e.f.settings.ctext ^ cns);
    // Eleven columns wide: the twelfth cell and the row below are untouched.
    EXPECT_EQ(
        platform::pixelAt(e.shot, e.shot.visualPage, 14 * 8 + 11 * 8 + 1, e.d.geometry.rowHeight),
        0);
    // Two row heights plus 1 is the second scan line of row 3, just under the highlighted label.
    EXPECT_EQ(platform::pixelAt(e.shot, e.shot.visualPage, 14 * 8, 2 * e.d.geometry.rowHeight + 1),
              0);
    // Removed once the key was read.
    EXPECT_EQ(e.cell(2, 15).colour, e.f.settings.ctext);
}

TEST(SettingsScreen, MessageRowTextsForEachKindOfItem) {
    Editor e;
    core::Settings& s = e.f.settings;
    core::SoftFontRegister fonts;
    // Registers tms10.sfp under number 9, which the font 9 cases look up; 7 stays unregistered.
    ASSERT_EQ(registerFont(fonts, "tms10.sfp 9 10"), core::Error::none);
    // One screen serves all the cases: it refers to the live settings, so a change made by set()
    // reaches the message built after it.
    const SettingsScreen screen = e.screen(fonts);
    // Item positions: VFONT is item 41 (column 1, row 21), VTFACE item 36
    // (column 1, row 16), TFONT item 50 (column 2, row 9).
    struct Case {
        const char* what;
        SettingsCursor cursor;
        std::function<void()> set;
        std::string expected;
    };
    // clang-format off
    const Case cases[] = {
        {"range",               {1, 0},  [] {},                  "Maximum trees held in ram [10-1000]>"},
        {"font 0: the range",   {21, 1}, [&] { s.vfont = 0; },   "Character Number Font ID (prn) [-1-50]>"},
        {"font 7 unregistered", {21, 1}, [&] { s.vfont = 7; },   "Character Number Font ID (prn)UNREGISTERED"},
        {"font 9 registered",   {21, 1}, [&] { s.vfont = 9; },   "Character Number Font ID (prn)= tms10.sfp >"},
        {"taxon font 9",        {9, 2},  [&] { s.tfont = 9; },   "Taxon Font ID (prn)= tms10.sfp >"},
        {"typeface 0",          {16, 1}, [&] { s.vtface = 0; },  "Character Number Type Face (prn) >"},
        {"typeface 4",          {16, 1}, [&] { s.vtface = 4; },  "Character Number Type Face (prn)= Helv >"},
        {"typeface 12",         {16, 1}, [&] { s.vtface = 12; }, "Character Number Type Face (prn) >"},
        {"decimal",             {2, 3},  [] {},                  "Taxon pitch (prn) [3.00-100.00]>"},
        {"colour role",         {1, 4},  [&] { s.cfh = 13; },
         "Homoplasious forward or nonadditive step color LMAGENTA>"},
        {"state colour",        {4, 5},  [&] { s.cs3 = 3; },     "Character state 3 color CYAN>"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        EXPECT_EQ(settingsItemMessage(screen, c.cursor), c.expected);
    }
}

// Each case gets its own Editor, so nothing carries over. The decimal case goes from 99.9 to
// 100.0, wraps to the minimum 3.0 and ends at 3.1, read as 31; the colour case goes 14, 15, 0.
TEST(SettingsScreen, KeysMoveStepAndTypeWithTheirWrapRules) {
    struct Case {
        const char* what;
        std::string keys;
        std::function<void(core::Settings&)> set;
        std::function<int(const core::Settings&)> value;
        int expected;
        // Where the cursor must end. Rows count from 1 and columns from 0, so {8, 3} is the last
        // row of the fourth column.
        SettingsCursor cursor;
    };
    // clang-format off
    const Case cases[] = {
        {"space past the maximum wraps to the minimum",
         " ",
         [](core::Settings& s) { s.maxtree = 1000; },
         [](const core::Settings& s) { return s.maxtree; }, 10, {1, 0}},
        {"backspace below the minimum wraps to the maximum",
         "<BS>",
         [](core::Settings& s) { s.maxtree = 10; },
         [](const core::Settings& s) { return s.maxtree; }, 1000, {1, 0}},
        {"F10 stores the number typed without a range test",
         "<F10>5000<Enter>",
         [](core::Settings&) {},
         [](const core::Settings& s) { return s.maxtree; }, 5000, {1, 0}},
        {"F10 with an empty line changes nothing",
         "<F10><Enter>",
         [](core::Settings&) {},
         [](const core::Settings& s) { return s.maxtree; }, 100, {1, 0}},
        {"a decimal steps by tenths and wraps",
         "<Right><Right><Right><Down>   ",
         [](core::Settings& s) { s.tp = 99.9f; },
         [](const core::Settings& s) { return static_cast<int>(s.tp * 10 + 0.5f); }, 31, {2, 3}},
        {"F10 reads a real number",
         "<Right><Right><Right><Down><Down><Down><F10>2.5<Enter>",
         [](core::Settings&) {},
         [](const core::Settings& s) { return static_cast<int>(s.wid * 10); }, 25, {4, 3}},
        {"F10 reads a colour by its name",
         "<Right><Right><Right><Right><F10>lred<Enter>",
         [](core::Settings&) {},
         [](const core::Settings& s) { return s.cfh; }, 12, {1, 4}},
        {"backspace on a state colour at 0 gives 15",
         "<Right><Right><Right><Right><Right><BS>",
         [](core::Settings& s) { s.cs0 = 0; },
         [](const core::Settings& s) { return s.cs0; }, 15, {1, 5}},
        {"a colour past 15 comes back to 0",
         "<Right><Right><Right><Right>  ",
         [](core::Settings& s) { s.cfh = 14; },
         [](const core::Settings& s) { return s.cfh; }, 0, {1, 4}},
        {"up at the top and left at the first column stay",
         "<Up><Left>",
         [](core::Settings&) {},
         [](const core::Settings& s) { return s.maxtree; }, 100, {1, 0}},
        {"down stops at the last row of a column",
         "<Right><Right><Right><Down><Down><Down><Down><Down><Down><Down><Down><Down>",
         [](core::Settings&) {},
         [](const core::Settings& s) { return s.maxtree; }, 100, {8, 3}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Editor e;
        c.set(e.f.settings);
        // Esc leaves the editor before the script runs dry, which is why inputLost must not have
        // been called.
        e.run(c.keys + "<Esc>");
        EXPECT_EQ(c.value(e.f.settings), c.expected);
        EXPECT_EQ(e.d.settingsCursor.row, c.cursor.row);
        EXPECT_EQ(e.d.settingsCursor.column, c.cursor.column);
        EXPECT_FALSE(e.lost);
    }
}

// Twenty-five downs stop at 21, the height of the first column. Moving right keeps the row where
// the column is tall enough and cuts it to 8 in the fourth; the taller fifth does not bring 21
// back.
TEST(SettingsScreen, RowsClampToTheNewColumnAndTheCursorStaysBetweenVisits) {
    Editor e;
    std::string down;
    for (int i = 0; i < 25; ++i) down += "<Down>";
    e.run(down + "<Right><Right><Right><Esc>");
    EXPECT_EQ(e.d.settingsCursor.row, 8);  // 21 in column 2, then 8 rows of decimals
    EXPECT_EQ(e.d.settingsCursor.column, 3);
    e.run("<Right><Esc>");
    EXPECT_EQ(e.d.settingsCursor.row, 8);
    EXPECT_EQ(e.d.settingsCursor.column, 4);
}

TEST(SettingsScreen, PrintNodeprintAndAutoprintHandTheirWorkOn) {
    Editor e;
    e.run("PpN4<Enter>N<Enter>aQ");
    // P and p each print the root, 6, and N4 prints node 4; N with an empty answer adds nothing,
    // so four print keys give three entries.
    EXPECT_EQ(e.printed, (std::vector<int>{6, 6, 4}));
    EXPECT_EQ(e.autoScaled, 1);
    EXPECT_FALSE(e.lost);
    // A script that ends while the editor waits says so, so the run can end.
    e.run("");
    EXPECT_TRUE(e.lost);
}

TEST(SettingsScreen, FNamesThePrintFileAndAnEmptyAnswerKeepsIt) {
    Editor e;
    // The blanks typed before and after the name are dropped from the stored one.
    e.run("f  tree.pdf <Enter>Q");
    EXPECT_EQ(e.printFile, "tree.pdf");
    EXPECT_EQ(e.text(11, 43, 8), "tree.pdf");  // shown at once under the decimals
    e.run("F<Enter>Q");
    EXPECT_EQ(e.printFile, "tree.pdf");
}

}  // namespace
}  // namespace arbrix
