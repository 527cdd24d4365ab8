/*
 * Turns the edits asked for by keys, menus and commands into changes of the session's matrix that
 * can be undone. An operation begins a pending step from the matrix and the remembered deletions
 * as they stand, changes the matrix through an edit function, and commits the step to the history.
 * The step must be begun before the first change, or undo would lack the earlier state. Typed
 * cells and names go into the step's log, moves and deletions into its order. Undo and redo walk
 * that history and bring the view along.
 */
#include "nuxa/session/editing.h"

#include <algorithm>
#include <string>

#include "nuxa/edit/additions.h"
#include "nuxa/edit/coding.h"
#include "nuxa/edit/deletion.h"
#include "nuxa/edit/moves.h"
#include "nuxa/edit/selection.h"
#include "nuxa/session/keys.h"
#include "nuxa/session/menu_table.h"
#include "nuxa/session/program.h"
#include "nuxa/session/reports_and_submission.h"
#include "nuxa/session/session_io.h"
#include "nuxa/views/character_screen.h"

namespace nuxa {

namespace {

// The label takes its columns from the screen's width: 80 columns with a label of 12 leave 68. The
// floor of 1 keeps the count positive when the label is as wide as the screen.
int shown_characters(const GridView& v) {
    return std::max(v.screenColumns - v.labelWidth, 1);
}

// A reorder made by a move or a deletion, recorded with its order.
void commit_reorder(Session& s, PendingStep&& pending, Reorder kind, Order order) {
    // An empty order means nothing moved, so the step is marked as no reorder. The test has to
    // come before the next line, which moves the order away.
    pending.step.reorder = order.empty() ? Reorder::none : kind;
    pending.step.order = std::move(order);
    commit_change(s, std::move(pending));
}

void move_selected_taxa(Session& s, bool last) {
    PendingStep p = begin_change(s);
    // p already holds the state before the move, so it does not matter in which order these
    // arguments are evaluated.
    commit_reorder(s, std::move(p), Reorder::taxa,
                   last ? move_taxa_last(s.matrix) : move_taxa_first(s.matrix));
}

void move_selected_characters(Session& s, MoveWhere where) {
    PendingStep p = begin_change(s);
    GridView& v = s.view;
    Order order =
        move_characters(s.matrix, where, v.currentCharacter, v.firstCharacter, shown_characters(v));
    commit_reorder(s, std::move(p), Reorder::characters, std::move(order));
}

void rename_current_taxon(Session& s) {
    GridView& v = s.view;
    // The field starts empty: typing over the old name in place would keep
    // its tail after a shorter one. The old name stays in sight on its row,
    // and an empty answer keeps it.
    std::string name;
    // The field goes one row above cursorRow, held at 0: a cursorRow of 5 gives 4, and 0 stays 0.
    const bool accepted = ask_field(s, std::max(v.cursorRow - 1, 0), 0, name, "TAXON NAME: ");
    // The step is begun only after this test, so a cancelled or empty answer, or a session that
    // began to end at the prompt, leaves the matrix and the history alone.
    if (!accepted || name.empty() || s.ending) return;
    PendingStep p = begin_change(s);
    (void)rename_taxon(s.matrix, v.currentTaxon, name, &p.step.log);
    commit_change(s, std::move(p));
}

void edit_current_characters(Session& s) {
    GridView& v = s.view;
    PendingStep p = begin_change(s);
    const int reached = edit_characters(s.screen, s.matrix, v.currentCharacter, &p.step.log);
    // Running out of input ends the program from here, but the function still goes on to commit
    // what was edited before that.
    if (platform::inputExhausted(s.input)) leave_program(s, platform::exhaustedInputReturnCode);
    // When editing stopped on another character, the cursor and the left edge of the grid both go
    // there. Otherwise the grid keeps its scroll position.
    if (reached != v.currentCharacter) v.currentCharacter = v.firstCharacter = reached;
    commit_change(s, std::move(p));
}

}  // namespace

// The remembered deletions are taken with the matrix because deleting and undeleting change both,
// and undo has to put both back together.
PendingStep begin_change(const Session& s) {
    return begin_step(s.matrix, s.remembered);
}

PendingStep begin_whole_change(const Session& s) {
    return begin_whole_step(s.matrix, s.remembered);
}

// Callers commit even when their operation found nothing to do: a step without a change is not
// counted in the history. The redraw is requested either way.
void commit_change(Session& s, PendingStep&& pending) {
    (void)commit_step(s.history, std::move(pending), s.matrix, s.remembered);
    request_redraw(s.view);
}

// Both go together: remembered deletions and undo steps belong to the matrix they were made on,
// and would put foreign rows or cells into a new one.
void forget_edits(Session& s) {
    s.remembered = {};
    clear_history(s.history);
}

bool has_unsaved_edits(const Session& s) {
    return matrix_changed(s.history);
}

void store_cell(Session& s, char cell) {
    const int t = s.view.currentTaxon, c = s.view.currentCharacter;
    char& stored = s.matrix.codes[t][c];
    if (stored == cell) return;
    PendingStep p = begin_change(s);
    // stored is a reference into the matrix, so the old code must be logged before the assignment
    // below. Otherwise the entry would hold the new code twice.
    p.step.log.cells.push_back({t, c, stored, cell});
    stored = cell;
    commit_change(s, std::move(p));
}

void set_weight(Session& s, int character, int weight) {
    PendingStep p = begin_change(s);
    // The clamp comes before the narrowing cast: 300 is stored as 255 and -5 as 0, where the cast
    // alone would turn 300 into 44. The character index is not checked here.
    s.matrix.characters[character].weight = static_cast<std::uint8_t>(std::clamp(weight, 0, 255));
    commit_change(s, std::move(p));
}

void select_all(Session& s, bool selected) {
    PendingStep p = begin_change(s);
    // The first argument picks the overload for the matrix, so this is no recursion. The focus
    // decides between characters and taxa.
    select_all(s.matrix, s.view.characterFocus, selected);
    commit_change(s, std::move(p));
}

void toggle_selection(Session& s, bool character, int index) {
    PendingStep p = begin_change(s);
    toggle_selection(s.matrix, character, index);
    commit_change(s, std::move(p));
}

void set_current_activation(Session& s, bool deactivated) {
    const bool character = s.view.characterFocus;
    PendingStep p = begin_change(s);
    set_activation(s.matrix, character, character ? s.view.currentCharacter : s.view.currentTaxon,
                   deactivated);
    commit_change(s, std::move(p));
}

void set_current_additivity(Session& s, bool nonadditive) {
    PendingStep p = begin_change(s);
    // Unlike activation, additivity ignores the focus and acts on the current character.
    set_additivity(s.matrix, s.view.currentCharacter, nonadditive);
    commit_change(s, std::move(p));
}

void edit_key(Session& s) {
    if (s.view.characterFocus)
        edit_current_characters(s);
    else
        rename_current_taxon(s);
    request_redraw(s.view);
}

namespace {

// After an undo or a redo of a typed cell the cursor goes to that cell, so
// that the user sees what came back.
void show_change(Session& s, const UndoStep& step) {
    // Only a step with exactly one logged cell moves the cursor. With several cells, or with flags
    // or a reorder, it stays, apart from the clamping below, needed because the matrix may have
    // changed size.
    if (step.log.cells.size() == 1) {
        s.view.currentTaxon = step.log.cells.front().taxon;
        s.view.currentCharacter = step.log.cells.front().character;
    }
    (void)clamp_view(s.view, s.matrix);
    request_redraw(s.view);
}

}  // namespace

void undo_change(Session& s) {
    if (!undo(s.history, s.matrix, s.remembered)) {
        post_status(s, "NOTHING TO UNDO", 1);
        return;
    }
    // undo has already lowered done, so it now indexes the step just undone: with 3 steps done it
    // becomes 2, and steps[2] was the third.
    show_change(s, s.history.steps[s.history.done]);
}

void redo_change(Session& s) {
    if (!redo(s.history, s.matrix, s.remembered)) {
        post_status(s, "NOTHING TO REDO", 1);
        return;
    }
    // redo has raised done past the step it repeated, hence the 1 taken off: done going from 2 to
    // 3 means steps[2] was redone.
    show_change(s, s.history.steps[s.history.done - 1]);
}

void taxon_menu(Session& s, int item) {
    switch (item) {
        case 0:
            move_selected_taxa(s, false);
            break;
        case 1:
            move_selected_taxa(s, true);
            break;
        case 2:
            delete_taxa(s);
            break;
        case 3:
            undelete_taxa(s);
            break;
        default:
            menu_taxon_views(s, item);  // Statistics, Fuse sel taxa
            break;
    }
}

void variable_menu(Session& s, int item) {
    constexpr MoveWhere moves[] = {MoveWhere::beginning, MoveWhere::end, MoveWhere::afterCursor};
    // Items 0 to 2 index the table above, so their order must match the menu's. A number outside 0
    // to 4 does nothing.
    if (item >= 0 && item < 3) move_selected_characters(s, moves[item]);
    if (item == 3) delete_characters(s);
    if (item == 4) undelete_characters(s);
}

void options_menu(Session& s, int option) {
    const int range = run_menu(s, s.menus[MenuId::range]);
    // The cast below relies on the range menu listing its four items in the order of TaxonRange.
    if (range < 0 || range > 3 || s.ending) return;
    PendingStep p = begin_change(s);
    activate_taxa(s.matrix, static_cast<TaxonRange>(range), s.view.currentTaxon, option == 1);
    commit_change(s, std::move(p));
}

int add_taxa(Session& s, int n) {
    PendingStep p = begin_change(s);
    const int added = add_taxa(
        s.matrix, n,
        [&s](int taxon) -> std::optional<std::string> {
            // Once the session is ending no further prompt is opened. The names are asked for
            // between begin and commit, so the added taxa form one step.
            if (s.ending) return std::nullopt;
            return ask_line(s, 10, 20, "ENTER NEW NAME FOR TAXON " + std::to_string(taxon) + ":");
        },
        &p.step.log);
    commit_change(s, std::move(p));
    return added;
}

void add_characters(Session& s, int n) {
    PendingStep p = begin_change(s);
    const int added = add_characters(s.matrix, n);
    commit_change(s, std::move(p));
    if (added == 0) return;
    // The grid and its count of characters are drawn again first: the
    // message waits for Enter over the matrix as it now is.
    request_redraw(s.view);
    update_display(s);
    post_status(s, std::to_string(added) + " ZEROED CHARS SPRITZED ON END OF FILE");
    wait_for_enter(s);
    s.statusMessage.clear();  // seen and answered
}

namespace {

bool anyCharacterSelected(const core::DataMatrix& m) {
    for (int c = 0; c < m.nchar; ++c)
        if (m.characters[c].selected) return true;
    return false;
}

}  // namespace

// Each of these, from a key, a menu or the command line, says why when it
// has nothing to act on, rather than leaving the grid as it was unexplained.

void delete_taxa(Session& s) {
    PendingStep p = begin_change(s);
    Order order = delete_taxa(s.matrix, s.remembered);
    // An empty order is reported, then still committed as a step without a reorder.
    if (order.empty()) post_status(s, "NO TAXA SELECTED TO DELETE", 1);
    commit_reorder(s, std::move(p), Reorder::taxa, std::move(order));
    clear_screen(s.screen);
    (void)clamp_view(s.view, s.matrix);
}

void undelete_taxa(Session& s) {
    PendingStep p = begin_change(s);
    if (!undelete_taxa(s.matrix, s.remembered)) post_status(s, "NO DELETED TAXA TO BRING BACK", 1);
    commit_change(s, std::move(p));
}

void delete_characters(Session& s) {
    PendingStep p = begin_change(s);
    Order order = delete_characters(s.matrix, s.remembered);
    if (order.empty()) post_status(s, "NO CHARACTERS SELECTED TO DELETE", 1);
    commit_reorder(s, std::move(p), Reorder::characters, std::move(order));
    clear_screen(s.screen);
    (void)clamp_view(s.view, s.matrix);
}

void undelete_characters(Session& s) {
    PendingStep p = begin_change(s);
    if (!undelete_characters(s.matrix, s.remembered))
        post_status(s, "NO DELETED CHARACTERS TO BRING BACK", 1);
    commit_change(s, std::move(p));
}

void weights_by_coding(Session& s, int n) {
    PendingStep p = begin_change(s);
    // The range is tested by the matrix's own function, which returns false for a number it
    // refuses.
    if (!weights_by_coding(s.matrix, n)) post_status(s, "XQ: A NUMBER FROM 2 TO 100", 1);
    commit_change(s, std::move(p));
}

void mark_uninformative(Session& s) {
    PendingStep p = begin_change(s);
    mark_uninformative(s.matrix);
    commit_change(s, std::move(p));
}

void substitute(Session& s, std::string_view text) {
    PendingStep p = begin_change(s);
    // Text that cannot be read as a substitution beeps. Readable text with no character selected
    // gets the message instead, since it could not act on anything.
    if (!substitute(s.matrix, text, &p.step.log))
        sound_beep(s, 1);
    else if (!anyCharacterSelected(s.matrix))
        post_status(s, "SUBST: NO CHARACTERS SELECTED", 1);
    commit_change(s, std::move(p));
}

void fill_blanks(Session& s, std::string_view text) {
    PendingStep p = begin_change(s);
    // Empty text is refused without a beep, so only a wrong value sounds.
    if (!fill_blanks(s.matrix, text, &p.step.log) && !text.empty()) sound_beep(s, 1);
    commit_change(s, std::move(p));
}

}  // namespace nuxa
