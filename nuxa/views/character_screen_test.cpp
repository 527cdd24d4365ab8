/*
 * Drives the character edit screen with scripted keys and checks both the text page and the matrix
 * afterwards. A key string is parsed into a script that feeds the input, edit_characters runs
 * until Esc, and the tests read the page, the stored fields and the change log.
 */
#include "nuxa/views/character_screen.h"

#include <gtest/gtest.h>

#include <memory>

#include "nuxa/edit/test_matrices.h"
#include "platform/input/key_script.h"
#include "platform/input/script_source.h"

namespace nuxa {
namespace {

// The members before screen are used to build it, so their order matters. The input holds a bare
// pointer to source, which therefore has to live as long as keys are read.
struct Screen {
    platform::TextPage page;
    platform::Input input;
    bool commandLineMode = false;
    std::unique_ptr<platform::ScriptSource> source;
    TextScreen screen{page, input, commandLineMode};

    explicit Screen(std::string_view keys) {
        platform::KeyScript script;
        std::string error;
        EXPECT_TRUE(platform::parseKeyScript(keys, script, error)) << error;
        source = std::make_unique<platform::ScriptSource>(std::move(script), nullptr);
        input.source = source.get();
    }
    std::string text(int row, int col, int length) const {
        std::string s;
        for (int c = col; c < col + length; ++c)
            s += static_cast<char>(platform::charAt(page, row, c));
        return s;
    }
};

core::DataMatrix threeCharacters() {
    core::DataMatrix m = test::matrixOf({"A 012", "B 120", "C 201"});
    m.characters[1].name = "wing";
    m.characters[1].stateNames[0] = "short";
    m.characters[1].stateNames[3] = "long";
    // This is the number of the highest named state, not how many have names: states 0 and 3 are
    // named, so it is 3.
    m.characters[1].namedStateCount = 3;
    return m;
}

TEST(CharacterEdit, TheScreenShowsItsLabelsAndTheCharactersFields) {
    core::DataMatrix m = threeCharacters();
    Screen t("<Esc>");
    EXPECT_EQ(edit_characters(t.screen, m, 1), 1);
    EXPECT_EQ(t.text(0, 33, 14), "EDIT CHARACTER");
    EXPECT_EQ(t.text(18, 0, 49), "---------------NEXT CHAR = PGDN; PREV CHAR = PGUP");
    EXPECT_EQ(t.text(2, 0, 13), "Character 1: ");
    EXPECT_EQ(t.text(4, 0, 15), "Char:     wing ");
    EXPECT_EQ(t.text(6, 0, 16), "state 0   short ");
    // State 3 is on row 6 + 3 = 9, with its text from column 10.
    EXPECT_EQ(t.text(9, 0, 15), "state 3   long ");
    EXPECT_EQ(t.text(15, 0, 8), "state 9 ");
    EXPECT_EQ(m.characters[1].name, "wing");
}

TEST(CharacterEdit, FieldsLeftBeforeEscAreStored) {
    core::DataMatrix m = threeCharacters();
    // Name; Down to state 0 (Enter also moves on); Tab stays on the field,
    // its cursor back at the start; Up from the name wraps to state 9; what
    // is typed into the field Esc leaves goes.
    Screen t(
        "leg<Down><Del><Del><Del><Del><Del><Enter>hairy<Tab>y<Up><Up><Up>"
        "nine<Down><Down>lost<Esc>");
    ChangeLog log;
    EXPECT_EQ(edit_characters(t.screen, m, 0, &log), 0);
    const core::CharacterInfo& info = m.characters[0];
    EXPECT_EQ(info.name, "leg");
    EXPECT_EQ(info.stateNames[0], "");
    // Tab put the cursor back on the h, and typing overwrites, so "hairy" became "yairy".
    EXPECT_EQ(info.stateNames[1], "yairy");
    EXPECT_EQ(info.stateNames[9], "nine");
    EXPECT_EQ(info.stateNames[2], "");
    // States 1 and 9 have names, and the highest number counts.
    EXPECT_EQ(info.namedStateCount, 9);
    // Many fields changed, but one visit to a character makes one log entry.
    ASSERT_EQ(log.characters.size(), 1u);
    EXPECT_EQ(log.characters[0].before.name, "");
}

TEST(CharacterEdit, PageDownAndUpStoreAndMoveWithinTheMatrix) {
    core::DataMatrix m = threeCharacters();
    // On wing: empty the name (kept) and state 3 (cleared), then PgDn to 2,
    // PgDn stays on the last, PgUp back to 1 and Esc.
    Screen t(
        "<Del><Del><Del><Del><Down><Down><Down><Down><Del><Del><Del><Del><PgDn>"
        "two<PgDn><PgUp><Esc>");
    EXPECT_EQ(edit_characters(t.screen, m, 1), 1);
    // An emptied name falls back to the old one, whereas an emptied state name is really cleared.
    EXPECT_EQ(m.characters[1].name, "wing");
    EXPECT_EQ(m.characters[1].stateNames[3], "");
    // With state 3 cleared, state 0 ("short") is the highest one named.
    EXPECT_EQ(m.characters[1].namedStateCount, 0);
    EXPECT_EQ(m.characters[2].name, "two");
    // The second PgUp finds character 0 already on the screen and stays there.
    Screen back("<PgUp><PgUp><Esc>");
    EXPECT_EQ(edit_characters(back.screen, m, 1), 0);
}

}  // namespace
}  // namespace nuxa
