/*
 * Tests the editing operations together with the undo history, on small matrices built in memory.
 * The fixture sets up a session without reading a data file, and the tests compare the text a save
 * would write before and after changes, so a difference in whatever is saved shows up. A random
 * mix of edits covers the round trip through undo and redo. The other tests fix single rules: the
 * saved mark, the cursor after an undo, edits without effect, refused values and how much a step
 * stores.
 */
#include "nuxa/session/editing.h"

#include <gtest/gtest.h>

#include <random>

#include "nuxa/edit/additions.h"
#include "nuxa/edit/character_fields.h"
#include "nuxa/edit/coding.h"
#include "nuxa/edit/matrix_writer.h"
#include "nuxa/edit/selection.h"
#include "nuxa/session/commands.h"
#include "nuxa/session/keys.h"

namespace nuxa {
namespace {

// Holds an interactive session whose screen writes to a temporary transcript, closed again by the
// destructor. The default matrix has 8 taxa and 12 characters.
struct Fixture {
    Session s;
    std::FILE* transcript = std::tmpfile();

    Fixture(int ntax = 8, int nchar = 12) {
        reset_session(s);
        s.interactive = true;
        s.reader.running = true;
        s.screen.transcript = transcript;
        EXPECT_EQ(core::allocateMatrix(s.matrix, core::CellForm::codes, ntax, nchar),
                  core::Error::none);
        for (int t = 0; t < ntax; ++t) {
            core::setTaxonName(s.matrix, t, "T" + std::to_string(t));
            // The remainder runs through the six symbols in a fixed pattern: taxon 1, character 2
            // gives 13 % 6 = 1, the code '1'. Neighbouring cells differ, so a wrongly restored
            // order shows in the saved text.
            for (int c = 0; c < nchar; ++c) s.matrix.codes[t][c] = "0123?-"[(t * 7 + c * 3) % 6];
        }
        for (int c = 0; c < nchar; ++c) {
            s.matrix.characters[c].name = "c" + std::to_string(c);
            s.matrix.characters[c].stateNames[1] = "one";
            s.matrix.characters[c].namedStateCount = 1;
        }
        // Set by hand because the matrix was allocated here and not read from a file.
        s.matrix.matrixRead = true;
        s.matrixPresent = true;
        s.matrix.titleLines = {"Random edits"};
    }
    ~Fixture() { std::fclose(transcript); }

    // The file a save would write now.
    std::string saved() {
        // The writer gets a copy, so nothing it does can alter the matrix under test.
        core::DataMatrix copy = s.matrix;
        return matrix_text(copy, formSave, WriterOptions{});
    }
};

// One random change through the ways the editor's keys, menus and commands
// make them; operations that ask for names get them here instead.
void randomChange(Session& s, std::mt19937& random) {
    // The remainders below need at least one taxon and one character. The cursor and focus are
    // drawn anew for each change, because many operations act on the current row or column.
    core::DataMatrix& m = s.matrix;
    GridView& v = s.view;
    v.currentTaxon = static_cast<int>(random() % m.ntax);
    v.currentCharacter = static_cast<int>(random() % m.nchar);
    v.characterFocus = random() % 2;
    // The picks are 0 to 21. Two of them type a cell, and 21 falls to the default, the outgroup.
    const int pick = static_cast<int>(random() % 22);
    switch (pick) {
        case 0:
        case 1:
            store_cell(s, "0123?-* "[random() % 8]);
            break;
        case 2:
            toggle_selection(s, v.characterFocus,
                             v.characterFocus ? v.currentCharacter : v.currentTaxon);
            break;
        case 3:
            select_all(s, random() % 3 != 0);
            // Selects two times in three and clears otherwise, so later moves and deletions often
            // find something selected.
            break;
        case 4:
            set_current_activation(s, random() % 2);
            break;
        case 5:
            set_current_additivity(s, random() % 2);
            break;
        case 6:
            set_weight(s, v.currentCharacter, static_cast<int>(random() % 20));
            break;
        case 7:
            taxon_menu(s, static_cast<int>(random() % 4));
            break;
        case 8:
            variable_menu(s, static_cast<int>(random() % 5));
            break;
        case 9:
            (void)interpret(s, random() % 2 ? "TDEL" : "CDEL", "");
            break;
        case 10:
            (void)interpret(s, random() % 2 ? "UNT" : "UNC", "");
            break;
        case 11: {
            // Calls the matrix function with made-up names, since the session's add_taxa would
            // stop to prompt. A count of 0 is possible and changes nothing.
            PendingStep p = begin_change(s);
            (void)add_taxa(
                m, static_cast<int>(random() % 3), [&](int t) { return "new" + std::to_string(t); },
                &p.step.log);
            commit_change(s, std::move(p));
            break;
        }
        case 12: {
            PendingStep p = begin_change(s);
            (void)add_characters(m, static_cast<int>(random() % 3));
            commit_change(s, std::move(p));
            break;
        }
        case 13: {
            PendingStep p = begin_change(s);
            (void)rename_taxon(m, v.currentTaxon, "R" + std::to_string(random() % 1000),
                               &p.step.log);
            commit_change(s, std::move(p));
            break;
        }
        case 14: {
            PendingStep p = begin_change(s);
            std::string fields[characterEditFields];
            fields[0] = "n" + std::to_string(random() % 100);
            // Field 0 is the name, so the second value goes to one of fields 1 to 10. The array
            // must therefore hold at least 11.
            fields[1 + random() % 10] = "s" + std::to_string(random() % 100);
            // A copy, not a reference: the record is overwritten in the next statement and the log
            // needs both states.
            const core::CharacterInfo before = m.characters[v.currentCharacter];
            if (store_character_fields(m.characters[v.currentCharacter], fields))
                p.step.log.characters.push_back(
                    {v.currentCharacter, before, m.characters[v.currentCharacter]});
            commit_change(s, std::move(p));
            break;
        }
        case 15:
            (void)interpret(s, "XQ", std::to_string(random() % 30));
            break;
        case 16:
            (void)interpret(s, "MOP", "");
            break;
        case 17:
            (void)interpret(s, "SUBST", random() % 2 ? "? = 1" : "0=-");
            break;
        case 18:
            (void)interpret(s, "FILL", random() % 2 ? "?" : "");
            break;
        case 19:
            (void)interpret(s, "CCODE", random() % 2 ? "- 0.3" : "/3 1");
            break;
        case 20:
            (void)interpret(s, "CNAMES", "{1 x" + std::to_string(random() % 9) + " a b;");
            break;
        default:
            (void)interpret(s, "OUTGROUP", std::to_string(random() % 3));
            break;
    }
}

TEST(Undo, TwoHundredChangesUndoneGiveTheFileBackByteForByte) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Fixture f;
        const std::string original = f.saved();
        std::mt19937 random(seed);
        // The generator is seeded explicitly, so a failing seed repeats the same 200 changes.
        for (int i = 0; i < 200; ++i) randomChange(f.s, random);
        const std::string changed = f.saved();
        ASSERT_NE(changed, original);
        // Edits without effect leave no step, so fewer than 200 are expected. More than 100 shows
        // that the mix really changes the matrix.
        EXPECT_GT(f.s.history.done, 100u);
        // There are at least as many undos as steps. Those left over find an empty history and
        // must leave the matrix alone, and the same holds for the redos below.
        for (int i = 0; i < 200; ++i) undo_change(f.s);
        EXPECT_EQ(f.saved(), original);
        EXPECT_EQ(f.s.history.done, 0u);
        for (int i = 0; i < 200; ++i) redo_change(f.s);
        EXPECT_EQ(f.saved(), changed);
    }
}

TEST(Undo, AnUndoAfterASaveMarksTheMatrixChanged) {
    Fixture f;
    EXPECT_FALSE(has_unsaved_edits(f.s));
    store_cell(f.s, '9');
    EXPECT_TRUE(has_unsaved_edits(f.s));
    // Stands in for a save: from here the matrix counts as unchanged only at this point of the
    // history, so stepping back makes it changed and stepping forward clears that again.
    mark_saved(f.s.history);
    EXPECT_FALSE(has_unsaved_edits(f.s));
    undo_change(f.s);
    EXPECT_TRUE(has_unsaved_edits(f.s));
    redo_change(f.s);
    EXPECT_FALSE(has_unsaved_edits(f.s));
    // A new change after undoing past the save can never come back to it.
    undo_change(f.s);
    f.s.view.currentCharacter = 1;
    // Drops the undone '9' from the history, and with it the only way back to the saved state.
    store_cell(f.s, '8');
    undo_change(f.s);
    // The matrix is as first built, but the saved one had a '9' in its first cell, so it still
    // counts as changed.
    EXPECT_TRUE(has_unsaved_edits(f.s));
}

TEST(Undo, TheCursorGoesToTheCellUndone) {
    Fixture f;
    f.s.view.currentTaxon = 3;
    f.s.view.currentCharacter = 5;
    store_cell(f.s, '9');
    // Moves the cursor away first, so that only the undo can bring it back to taxon 3, character
    // 5. That cell held '0' before, from (21 + 15) % 6 = 0.
    f.s.view.currentTaxon = 0;
    f.s.view.currentCharacter = 0;
    undo_change(f.s);
    EXPECT_EQ(f.s.view.currentTaxon, 3);
    EXPECT_EQ(f.s.view.currentCharacter, 5);
    EXPECT_NE(f.s.matrix.codes[3][5], '9');
}

TEST(Undo, ChangesThatChangeNothingAreNoSteps) {
    Fixture f;
    // Typing the code already there returns before a step is begun. The calls after it do begin
    // and commit one, with no taxon selected or with a number below the lowest allowed.
    store_cell(f.s, f.s.matrix.codes[0][0]);
    (void)interpret(f.s, "TDEL", "");  // nothing selected
    taxon_menu(f.s, 0);
    (void)interpret(f.s, "XQ", "1");
    EXPECT_EQ(f.s.history.done, 0u);
    EXPECT_FALSE(has_unsaved_edits(f.s));
}

TEST(Editing, ABadSubstitutionBeepsOnceAndChangesNothing) {
    struct Case {
        const char* command;
        const char* value;
        int bells;
    };
    const Case cases[] = {
        {"SUBST", "? -", 1},
        {"SUBST", "?=",  1},
        {"FILL",  "x",   1},
        {"FILL",  "",    0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.value);
        Fixture f;
        // Selects the characters directly in the matrix, outside the history, so a refused SUBST
        // cannot be put down to an empty selection and done stays 0.
        select_all(f.s.matrix, true, true);
        // Gives FILL a blank to work on, so the unchanged text shows the value was refused and not
        // that there was nothing to fill.
        f.s.matrix.codes[0][0] = ' ';
        const std::string before = f.saved();
        // Cleared after the setup, so only bells from the command itself are counted.
        f.s.page.pendingBells = 0;
        (void)interpret(f.s, c.command, c.value);
        EXPECT_EQ(f.s.page.pendingBells, c.bells);
        EXPECT_EQ(f.saved(), before);
        EXPECT_EQ(f.s.history.done, 0u);
    }
}

TEST(Undo, UndeleteAfterANewMatrixDoesNothing) {
    Fixture f;
    // Set in the matrix itself. The deletion is then the one step, taking the 8 taxa to 7.
    f.s.matrix.taxonSelected[0] = 1;
    (void)interpret(f.s, "TDEL", "");
    ASSERT_EQ(f.s.matrix.ntax, 7);
    // Without this the UNT below would have the deleted taxon to bring back, and the count would
    // return to 8.
    forget_edits(f.s);
    (void)interpret(f.s, "UNT", "");
    EXPECT_EQ(f.s.matrix.ntax, 7);
    undo_change(f.s);
    EXPECT_EQ(f.s.matrix.ntax, 7) << "nothing to undo either";
}

TEST(Undo, AStepOfALargeMatrixKeepsItsOrderNotItsCells) {
    Fixture f(100, 900);
    // Marks every ninth character, 0 to 891, which makes 100 of the 900.
    for (int c = 0; c < 900; c += 9) f.s.matrix.characters[c].selected = 1;
    const std::string before = f.saved();
    // Item 3 deletes the selected characters.
    variable_menu(f.s, 3);
    ASSERT_EQ(f.s.history.done, 1u);
    const UndoStep& step = f.s.history.steps.back();
    // The order alone has to be enough to undo the deletion: no logged cells and no whole matrix,
    // which would cost 90,000 codes here.
    EXPECT_EQ(step.reorder, Reorder::characters);
    EXPECT_TRUE(step.log.empty());
    EXPECT_FALSE(step.wholeBefore);
    undo_change(f.s);
    EXPECT_EQ(f.saved(), before);
    // A selection keeps only the flag it changed.
    toggle_selection(f.s, true, 5);
    ASSERT_TRUE(f.s.history.steps.back().lightChange);
    EXPECT_EQ(f.s.history.steps.back().lightChange->flags.size(), 1u);
    EXPECT_FALSE(f.s.history.steps.back().lightBefore);
    // Names typed as a cnames entry keep the matrix whole, but not its cells.
    const std::string named = f.saved();
    (void)interpret(f.s, "CNAMES", "{7 eyes none two;");
    ASSERT_TRUE(f.s.history.steps.back().wholeBefore);
    // The codes are left out because a change of names does not touch them.
    EXPECT_TRUE(f.s.history.steps.back().wholeBefore->codes.empty());
    EXPECT_EQ(f.s.matrix.characters[7].name, "eyes");
    undo_change(f.s);
    EXPECT_EQ(f.saved(), named);
    redo_change(f.s);
    // The entry names the character first and then its states from 0, so "none" is state 0 and
    // "two" replaces the fixture's "one" as state 1.
    EXPECT_EQ(f.s.matrix.characters[7].stateNames[1], "two");
}

}  // namespace
}  // namespace nuxa
