/*
 * Drives handle_key on a small matrix held in memory and checks the cells, cursor, flags and
 * pending bells it leaves behind. Plain keys are passed in directly, while extended keys go
 * through the keyboard device, because handle_key reads the scan code itself. Each test, and each
 * row of a case table, starts from a new Fixture; within a test the later steps often rely on the
 * state left by earlier ones.
 */
#include "nuxa/session/keys.h"

#include <gtest/gtest.h>

#include "platform/input/keyboard.h"

namespace nuxa {
namespace {

// Six taxa by eight characters, each row "01201201", so characters 0, 3 and 6 hold '0' and
// character 7 holds '1'. The tests count on '0' at character 0 to tell an untouched cell from a
// written one.
struct Fixture {
    Session s;
    Fixture() {
        reset_session(s);
        s.interactive = true;
        EXPECT_EQ(core::allocateMatrix(s.matrix, core::CellForm::codes, 6, 8), core::Error::none);
        for (int t = 0; t < 6; ++t) {
            core::setTaxonName(s.matrix, t, "T" + std::to_string(t));
            s.matrix.codes[t].replace(0, 8, "01201201");
        }
        s.matrix.matrixRead = true;
        // handle_key drops cell and selection keys while this is false, so without it the tests
        // would see no change.
        s.matrixPresent = true;
    }
    // The first byte is read here as the caller of handle_key would read it; the scan code is left
    // in the device for handle_key to fetch.
    void extended(int scanCode) {
        platform::pushExtendedKey(s.input.devices.keyboard, scanCode);
        handle_key(s, platform::readKeyByte(s.input));
    }
    char cell(int t, int c) const { return s.matrix.codes[t][c]; }
};

// A stored value of '0' means the key wrote nothing. The nucleotide row therefore shows a move
// without a write, and the locked row neither a move nor a write, only one bell.
TEST(Keys, CellEntryByLockAndCgat) {
    struct Case {
        const char* name;
        bool locked, cgat;
        int key;
        char stored;
        int wantCharacter, bells;
    };
    const Case cases[] = {
        {"a digit is stored and the cursor moves", false, false, '7', '7', 1, 0},
        {"a capital reads as small",               false, true,  'G', 'g', 1, 0},
        {"a nucleotide without CGAT only moves",   false, false, 'a', '0', 1, 0},
        {"a locked matrix only beeps",             true,  false, '7', '0', 0, 1},
        {"a polymorphism mark",                    false, false, '*', '*', 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.s.view.locked = c.locked;
        f.s.settings.cgat = c.cgat;
        handle_key(f.s, c.key);
        EXPECT_EQ(f.cell(0, 0), c.stored);
        EXPECT_EQ(f.s.view.currentCharacter, c.wantCharacter);
        EXPECT_EQ(f.s.page.pendingBells, c.bells);
    }
}

// Letters count on from A as 10, and a capital is a state when its number is below the declared
// count. S is 28, so 29 declared states make it a cell, while with 28 it falls through to the "s"
// key and selects the taxon.
TEST(Keys, CapitalsTypeTheLetterStatesTheMatrixDeclares) {
    struct Case {
        const char* name;
        int declaredStates;
        int key;
        char stored;
        bool selected;  // "s" selects the taxon
    };
    const Case cases[] = {
        {"A is state 10 of nstates 11",           11, 'A', 'A', false},
        {"V is state 31 of nstates 32",           32, 'V', 'V', false},
        {"L is beyond nstates 12",                12, 'L', '0', false},
        {"without nstates a capital is no state", 10, 'B', '0', false},
        {"a small letter is never a state",       32, 'b', '0', false},
        {"S is a state where 29 are declared",    29, 'S', 'S', false},
        {"and selects where fewer are",           28, 'S', '0', true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.s.matrix.declaredStates = c.declaredStates;
        handle_key(f.s, c.key);
        EXPECT_EQ(f.cell(0, 0), c.stored);
        // The cursor must move exactly when a cell was stored; '0' stands for nothing stored.
        EXPECT_EQ(f.s.view.currentCharacter, c.stored == '0' ? 0 : 1);
        EXPECT_EQ(f.s.matrix.taxonSelected[0], c.selected ? 1 : 0);
    }
}

// The cursor cannot go past character 7, so each digit overwrites the same cell, the last one
// stays, and every attempt to move on adds one bell.
TEST(Keys, FourDigitsAtTheLastCharacterBeepWithBell) {
    Fixture f;
    f.s.settings.bell = 1;
    f.s.view.currentCharacter = 7;
    for (int key : {'1', '2', '3', '4'}) handle_key(f.s, key);
    EXPECT_EQ(f.cell(0, 7), '4');
    EXPECT_EQ(f.s.view.currentCharacter, 7);
    EXPECT_EQ(f.s.page.pendingBells, 4);
}

TEST(Keys, SelectionAndFocus) {
    Fixture f;
    handle_key(f.s, 's');
    EXPECT_EQ(f.s.matrix.taxonSelected[0], 1);
    handle_key(f.s, 1);  // Ctrl+A
    // Taxon 5 was not touched by the "s" before, so its flag shows that Ctrl+A reached the whole
    // matrix.
    EXPECT_EQ(f.s.matrix.taxonSelected[5], 1);
    handle_key(f.s, 11);  // Ctrl+K
    EXPECT_EQ(f.s.matrix.taxonSelected[0], 0);
    handle_key(f.s, 'x');
    EXPECT_TRUE(f.s.view.characterFocus);
    handle_key(f.s, 's');
    EXPECT_EQ(f.s.matrix.characters[0].selected, 1);
    // Still 0 after Ctrl+K, which shows that the second "s" went to the character and left the
    // taxon alone.
    EXPECT_EQ(f.s.matrix.taxonSelected[0], 0);
    handle_key(f.s, 'm');
    handle_key(f.s, 'm');
    EXPECT_EQ(f.s.view.columnList, 2);
    handle_key(f.s, 'm');
    EXPECT_EQ(f.s.view.columnList, 0);
}

TEST(Keys, AltKeysOnTheCurrentCharacterOrTaxon) {
    Fixture f;
    f.extended(27);  // Alt+]
    EXPECT_EQ(f.s.matrix.taxonDeactivated[0], 1);
    f.extended(26);  // Alt+[
    EXPECT_EQ(f.s.matrix.taxonDeactivated[0], 0);
    f.extended(45);  // Alt+X
    // The same key as at the start now acts on the character, because Alt+X has moved the focus.
    f.extended(27);
    EXPECT_EQ(f.s.matrix.characters[0].deactivated, 1);
    f.extended(130);  // Alt+minus
    EXPECT_EQ(f.s.matrix.characters[0].nonadditive, 1);
    f.extended(131);  // Alt+equals
    EXPECT_EQ(f.s.matrix.characters[0].nonadditive, 0);
    for (int i = 0; i < 5; ++i) f.extended(35);  // Alt+H five times: 0 1 2 3 0 1
    EXPECT_EQ(f.s.view.frameLevel, 1);
    f.extended(68);  // F10
    EXPECT_TRUE(f.s.commandLineMode);
    // Command-line mode is already on, yet handle_key still moves the cursor: it does not look at
    // that flag.
    f.extended(77);  // Right
    EXPECT_EQ(f.s.view.currentCharacter, 1);
}

// Stepping back from character 0 of taxon 5 lands on the last character of taxon 4. The locked
// step then reaches character 6, whose '0' must survive.
TEST(Keys, BackspaceBlanksTheCellItReaches) {
    Fixture f;
    f.s.view.currentTaxon = 5;
    handle_key(f.s, 8);
    EXPECT_EQ(f.s.view.currentTaxon, 4);
    EXPECT_EQ(f.s.view.currentCharacter, 7);
    EXPECT_EQ(f.cell(4, 7), ' ');
    f.s.view.locked = true;
    handle_key(f.s, 8);
    EXPECT_EQ(f.cell(4, 6), '0');  // moved, not blanked
}

}  // namespace
}  // namespace nuxa
