/*
 * Feeds command lines and direct calls to the settings code and compares the members of Settings
 * that result, for the tree program and the editor. Most tests build a SettingsDispatcher, whose
 * run takes the text of one or more commands and whose own Settings, notUnderstood and
 * calibrations show the effect. The others call resetSettings first and then applySetting or
 * colourFromName on their own, since a Settings holds nothing meaningful before the reset.
 * Expected values for lines that set nothing are therefore the defaults of the program concerned.
 */
#include "core/settings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

#include "core/settings_test_dispatcher.h"

namespace core {
namespace {

using testing_support::SettingsDispatcher;

TEST(Settings, LinesSetTheSettingsTheirKeysMatch) {
    struct Case {
        Flavour flavour;
        std::string_view line;
        int Settings::*field;
        int expected;
        // True when nothing was reported as not understood, which does not mean that something was
        // set: "NAKED 1" without its semicolon and the line starting with "#" both count as
        // understood and leave naked at 0.
        bool understood;
    };
    // Pairs of rows mark the edges. "NAKED 1;ALIGN 1;" sets both members, but with a blank after
    // the first semicolon ALIGN is not run and keeps 0. "MAXTREE 50x" stops at the x and gives 50,
    // while "many" has no digits and stores 0 in place of the default 100.
    const Case cases[] = {
        {Flavour::editor, "CSP 2;",                   &Settings::cspace,   2,       true },
        {Flavour::editor, "CS 2;",                    &Settings::cspace,   1,       false}, // three letters needed
        {Flavour::tree,   "CS 2;",                    &Settings::cs0,      7,       false},
        {Flavour::tree,   "CFOR=lred;",               &Settings::cfor,     12,      true },
        {Flavour::tree,   "CFOR PINK;",               &Settings::cfor,     0,       true },
        {Flavour::tree,   "cfor bwhite;",             &Settings::cfor,     15,      true },
        {Flavour::tree,   "CS7 GREEN;",               &Settings::cs7,      2,       true },
        {Flavour::tree,   "NAKED 1;ALIGN 1;",         &Settings::align,    1,       true },
        {Flavour::tree,   "NAKED 1; ALIGN 1;",        &Settings::align,    0,       true },
        {Flavour::tree,   "NAKED 1; ALIGN 1;",        &Settings::naked,    1,       true },
        {Flavour::tree,   "NAKED 1",                  &Settings::naked,    0,       true },
        {Flavour::tree,   "NAKED 1;NAKED;",           &Settings::naked,    0,       true },
        {Flavour::tree,   "# NAKED 1;",               &Settings::naked,    0,       true },
        {Flavour::tree,   "MAXTREE 50x;",             &Settings::maxtree,  50,      true },
        {Flavour::tree,   "MAXTREE many;",            &Settings::maxtree,  0,       true },
        {Flavour::tree,   "SOY -25;",                 &Settings::soy,      -25,     true },
        {Flavour::tree,   "SHOWCOL 0;",               &Settings::shownode, 0,       true }, // SHO is SHOWNODE
        {Flavour::tree,   "MAXTREE 99999999999999;",  &Settings::maxtree,  INT_MAX, true },
        {Flavour::tree,   "MAXTREE -99999999999999;", &Settings::maxtree,  INT_MIN, true },
        {Flavour::editor, "HCOL 40;",                 &Settings::chi,      40,      true }, // HCOL is CHI's storage
        {Flavour::editor, "CSEL 7;",                  &Settings::csel,     7,       true },
        {Flavour::editor, "SCOL 9;",                  &Settings::csel,     9,       true },
        {Flavour::editor, "MAXTREE 5;",               &Settings::maxtree,  0,       false},
        {Flavour::tree,   "CURCOL 5;",                &Settings::curcol,   0,       false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh dispatcher for each row keeps one line's effect out of the next. "CS 2;" must
        // thus leave cspace at the editor's default 1, and cs0 at the tree program's 7.
        SettingsDispatcher d(c.flavour);
        // The result is 0 even for a line that no setting takes; such a line shows up only in
        // notUnderstood.
        EXPECT_EQ(d.run(c.line), 0);
        EXPECT_EQ(d.settings.*c.field, c.expected);
        EXPECT_EQ(d.notUnderstood.empty(), c.understood);
    }
}

// A typed line comes whole as the key, with the text from its first
// separator on as the value.
TEST(Settings, TypedLinesSetSettingsThroughTheirWholeLine) {
    struct Case {
        std::string_view line;
        int maxtree;
    };
    // With "maxtree 50" the value is " 50" and its blank is skipped. With "MAXTREE=50" it is
    // "=50", and as "=" is neither blank, sign nor digit the number read is 0, although the key
    // still matches.
    const Case cases[] = {
        {"maxtree 50", 50},
        {"MAXTREE=50", 0 },
        {"MAX   7",    7 }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Settings s;
        resetSettings(s, Flavour::tree);
        PreparedCommand p;
        ASSERT_TRUE(prepareCommand(c.line, c.line.substr(keyEnd(c.line)), p));
        // The key may carry the rest of the line because only its first three letters are
        // compared: "MAX   7" is taken by MAXTREE. It must be upper-cased by now, which
        // prepareCommand has to do for "maxtree 50".
        EXPECT_TRUE(applySetting(s, Flavour::tree, p.key, p.value));
        EXPECT_EQ(s.maxtree, c.maxtree);
    }
}

TEST(Settings, RealsSetTheMarginsInDots) {
    SettingsDispatcher d(Flavour::tree);
    EXPECT_EQ(d.settings.leftMarginDots, 300);
    EXPECT_EQ(d.settings.rightMarginDots, 60);  // not derived from RM's 0 until a real is set
    // Any real setting recomputes all three margins at 300 dots to the inch: LM 1.5 gives 450, and
    // the right margin drops from its reset value 60 to 0 because RM is 0.
    d.run("LM 1.5;");
    EXPECT_FLOAT_EQ(d.settings.lm, 1.5f);
    EXPECT_EQ(d.settings.leftMarginDots, 450);
    EXPECT_EQ(d.settings.topMarginDots, 300);
    EXPECT_EQ(d.settings.rightMarginDots, 0);
    // 0.333 x 300 is 99.9, which is cut to 99, not rounded to 100.
    d.run("TM 0.333;RM .5;");
    EXPECT_EQ(d.settings.topMarginDots, 99);  // truncated
    EXPECT_EQ(d.settings.rightMarginDots, 150);
    d.run("TP 12;");  // two letters: the integer keys starting TP need three
    EXPECT_FLOAT_EQ(d.settings.tp, 12.0f);
}

TEST(Settings, OutlandishRealsNeitherOverflowNorReadAsNumbers) {
    struct Case {
        std::string_view line;
        float lm;
        int dots;
    };
    // 1e300 fits a double but not a float, so it is held at FLT_MAX and its dots at INT_MAX;
    // 1e99999 is beyond a double too and reads as 0. "0x10" ends at the x. The reset leaves 300
    // dots, so the rows expecting 0 also prove that the line was applied and not ignored.
    const Case cases[] = {
        {"LM 1e300;",   FLT_MAX,  INT_MAX},
        {"LM -1e300;",  -FLT_MAX, INT_MIN},
        {"LM 1e99999;", 0.0f,     0      },
        {"LM inf;",     0.0f,     0      },
        {"LM nan;",     0.0f,     0      },
        {"LM -2.5e1;",  -25.0f,   -7500  },
        {"LM +2;",      2.0f,     600    },
        {"LM 0x10;",    0.0f,     0      },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        SettingsDispatcher d(Flavour::tree);
        d.run(c.line);
        EXPECT_FLOAT_EQ(d.settings.lm, c.lm);
        EXPECT_EQ(d.settings.leftMarginDots, c.dots);
    }
}

TEST(Settings, ColourNamesReadInTheirOrderAndNumbersReadAsValues) {
    struct Case {
        std::string_view text;
        int colour;
    };
    // Three letters decide: GREEN and GRAY part at the third, and "GR" is too short for either, so
    // it gives 0, the same number as BLACK. Numbers are not held to 0 to 15, since the editor's
    // attributes go beyond it.
    const Case cases[] = {
        {"GREEN",    2  },
        {"GRAY",     8  },
        {"gre",      2  },
        {"WHITE",    7  },
        {"BWHITE",   15 },
        {"lyellow",  14 },
        {"LMAGENTA", 13 },
        {"BLUE",     1  },
        {"BLACK",    0  },
        {"BROWN",    6  },
        {"GR",       0  },
        {"",         0  },
        {"PINK",     0  },
        {"31",       31 },
        {"110",      110},
        {"-3",       -3 },
        {"-",        0  },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(colourFromName(c.text), c.colour);
    }
    // Settings files store colours by name, so each name written must read back as its own number;
    // two names sharing their first three letters would fail here.
    for (int v = 0; v < 16; ++v) EXPECT_EQ(colourFromName(colourName(v)), v);
    EXPECT_EQ(colourName(12), "LRED");
    EXPECT_EQ(colourName(31), "31");
    EXPECT_EQ(colourName(-1), "-1");
}

TEST(Settings, JoystickIsCalibratedWhenJoyIsSwitchedOnInTheTreeProgram) {
    SettingsDispatcher d(Flavour::tree);
    d.run("JOY 0;");
    EXPECT_EQ(d.calibrations, 0);
    // Only a value other than 0 calls the hook, so the count goes from 0 to 1 here and JOY 0
    // before it left it alone.
    d.run("JOY 1;");
    EXPECT_EQ(d.calibrations, 1);
    EXPECT_EQ(d.settings.joy, 1);
}

TEST(Settings, ResetGivesEachProgramItsDefaults) {
    Settings s;
    resetSettings(s, Flavour::tree);
    EXPECT_EQ(s.maxtree, 100);
    EXPECT_EQ(s.soy, -60);
    EXPECT_EQ(s.vfont, -1);
    EXPECT_FLOAT_EQ(s.tp, 16.6f);
    EXPECT_EQ(s.chi, 15);
    EXPECT_EQ(s.cs7, 14);
    EXPECT_EQ(s.henpath, defaultSearchProgram);
    EXPECT_EQ(s.topMarginDots, 300);

    // Changed by hand so that the 0 expected below can come only from the second reset, which runs
    // on the same object.
    s.naked = 1;
    resetSettings(s, Flavour::editor);
    EXPECT_EQ(s.naked, 0);
    EXPECT_EQ(s.cspace, 1);
    EXPECT_EQ(s.curcol, 79);
    // Foreground plus 16 times background: 31 is 15 + 16 x 1, 110 is 14 + 16 x 6 and 123 is 11 +
    // 16 x 7.
    EXPECT_EQ(s.chi, 31);
    EXPECT_EQ(s.csel, 110);
    EXPECT_EQ(s.cnd, 123);
    EXPECT_EQ(s.ctax, 15);
    EXPECT_EQ(s.cfor, 0);
    EXPECT_EQ(s.cs7, 0);
    EXPECT_EQ(s.soy, -60);
}

// Each row must be reachable by its own key: a row shadowed by an earlier one
// (or by an earlier part of the table) could never be set.
TEST(Settings, EveryRowIsTakenByItsOwnKey) {
    for (Flavour f : {Flavour::tree, Flavour::editor}) {
        const SettingsTable& t = settingsTable(f);
        // The loops below check only rows that exist, so a lost row is caught by these counts
        // alone. They must change together with the count constants in settings.h.
        EXPECT_EQ(t.integers.size(), 63u);
        EXPECT_EQ(t.reals.size(), 8u);
        EXPECT_EQ(t.colourRoles.size(), 19u);
        EXPECT_EQ(t.stateColours.size(), 10u);
        for (const auto& row : t.integers) {
            SCOPED_TRACE(row.key);
            Settings s;
            // Reset for each row, so a value left by an earlier row cannot pass for this one's.
            resetSettings(s, f);
            // Must arrive unchanged in every row, so applySetting may not clamp to the row's
            // lowest value.
            ASSERT_TRUE(applySetting(s, f, row.key, "-77"));
            EXPECT_EQ(s.*row.field, -77);
        }
        for (const auto& row : t.reals) {
            SCOPED_TRACE(row.key);
            Settings s;
            resetSettings(s, f);
            ASSERT_TRUE(applySetting(s, f, row.key, "42.25"));
            EXPECT_FLOAT_EQ(s.*row.field, 42.25f);
        }
        for (const auto& part : {t.colourRoles, t.stateColours}) {
            for (const auto& row : part) {
                SCOPED_TRACE(row.key);
                Settings s;
                resetSettings(s, f);
                ASSERT_TRUE(applySetting(s, f, row.key, "lcyan"));
                EXPECT_EQ(s.*row.field, 11);
            }
        }
    }
}

}  // namespace
}  // namespace core
