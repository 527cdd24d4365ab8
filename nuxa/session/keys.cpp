/*
 * Turns a key, a mouse press or a typed command line into changes of the Session. handle_key takes
 * plain keys; a key of 0 announces an extended key, whose scan code it reads and passes to
 * handle_extended_key, where the Alt menus come before the other codes. For a typed cell the lock
 * is tested first, then the cell is stored and the cursor moved. Leaving goes through
 * leave_program, from the exit keys, from input that runs out and from a command that asks for it.
 */
#include "nuxa/session/keys.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/command_parser.h"
#include "core/reader/reader.h"
#include "core/settings.h"
#include "nuxa/edit/coding.h"
#include "nuxa/edit/grid_view.h"
#include "nuxa/screen/dialogs.h"
#include "nuxa/screen/screen_input.h"
#include "nuxa/session/commands.h"
#include "nuxa/session/editing.h"
#include "nuxa/session/menu_table.h"
#include "nuxa/session/program.h"
#include "nuxa/session/reports_and_submission.h"
#include "nuxa/session/saving.h"
#include "nuxa/session/session_io.h"
#include "nuxa/session/unsaved_edits.h"
#include "nuxa/session/utility_commands.h"

namespace nuxa {

namespace {

constexpr int keyBackspace = 8;
constexpr int ctrlA = 1, ctrlK = 11, ctrlR = 18, ctrlY = 25, ctrlZ = 26;

// The beep count comes back through the last argument and may stay 0, in which case nothing
// sounds. A step of 1 follows a typed cell, -1 serves Backspace.
void advance(Session& s, int step) {
    int beeps = 0;
    advance_cursor(s.view, s.matrix, step, s.settings.bell != 0, beeps);
    if (beeps > 0) sound_beep(s, beeps);
}

// A cell typed over the current one, the cursor moving on; a locked matrix
// only beeps.
void type_cell(Session& s, char cell) {
    if (s.view.locked) {
        sound_beep(s, 1);
        return;
    }
    store_cell(s, cell);
    advance(s, 1);
    request_redraw(s.view);
}

// The character is fixed before the prompt opens, and a cancelled or empty answer leaves its
// weight as it is.
void ask_weight(Session& s) {
    const int c = s.view.currentCharacter;
    const auto answer =
        ask_line(s, 10, 20, "ENTER NEW WEIGHT FOR CHARACTER " + std::to_string(c) + ":");
    if (answer && !answer->empty()) set_weight(s, c, core::leadingInteger(*answer));
}

// These codes are read after a 0 key, so they may equal plain control keys: 18 is Alt+E here but
// Ctrl+R in handle_key, and 26 is Alt+[ here but Ctrl+Z there.
constexpr int scanAltE = 18, scanAltR = 19, scanAltOpenBracket = 26, scanAltCloseBracket = 27;
constexpr int scanAltA = 30, scanAltH = 35, scanAltX = 45, scanAltMinus = 130, scanAltEquals = 131;
constexpr int scanF1 = 59, scanF10 = 68;

}  // namespace

void handle_extended_key(Session& s, int scanCode) {
    if (scanCode < 17 || scanCode > 132) return;
    // A code held by the menu table ends here, even when its menu is left without a choice, so a
    // case added below needs a code the table does not use.
    if (run_alt_menu(s, scanCode)) return;
    const bool present = s.matrixPresent;
    switch (scanCode) {
        case scanAltE:
            if (present) edit_key(s);
            request_redraw(s.view);
            return;
        case scanAltR:
            request_redraw(s.view);
            return;
        case scanAltOpenBracket:
            // The flag is the deactivated state to set: false makes the current taxon or character
            // active again, true takes it out.
            if (present) set_current_activation(s, false);
            return;
        case scanAltCloseBracket:
            if (present) set_current_activation(s, true);
            return;
        case scanAltA:
            run_colour_dialog(s);
            return;
        case scanAltH:
            s.view.frameLevel = (s.view.frameLevel + 1) % 4;
            request_redraw(s.view);
            return;
        case scanAltX:
            s.view.characterFocus = !s.view.characterFocus;
            request_redraw(s.view);
            return;
        case scanAltMinus:
            // Here true means nonadditive and false additive.
            if (present) set_current_additivity(s, true);
            return;
        case scanAltEquals:
            if (present) set_current_additivity(s, false);
            return;
        case scanF1:
            run_help(s, 0);
            return;
        case scanF10:
            s.commandLineMode = true;
            return;
        default:
            break;
    }
    // A code without a case is tried as a cursor movement, such as 77 for Right.
    if (present) (void)navigate(s.view, s.matrix, scanCode);
}

void handle_key(Session& s, int key) {
    if (key == 0) {
        const int scanCode = read_key(s.screen);
        // Input that ends between the two reads closes the program with its own return code, so
        // noKey is not handled as a scan code.
        if (scanCode == noKey) {
            leave_program(s, platform::exhaustedInputReturnCode);
            return;
        }
        handle_extended_key(s, scanCode);
        return;
    }
    // The letter-state test needs the capital that tolower is about to take away.
    const char typed = static_cast<char>(key);
    key = std::tolower(key);
    // Tested before the matrix check, so the editor can be left with no matrix open. Unsaved edits
    // are settled only after the exit is confirmed, and either refusal keeps the program running.
    if (key == 'q' || key == 'y') {
        if (confirm_exit(s) && settle_unsaved_edits(s)) leave_program(s, 0);
        return;
    }
    if (!s.matrixPresent) return;
    GridView& v = s.view;
    // A capital that is a state of the matrix (its nstates declares it) is
    // typed as the cell it stands for, before the letter keys below, which
    // read capitals as small.
    if (is_letter_state(s.matrix, typed)) {
        type_cell(s, typed);
        return;
    }
    switch (key) {
        case ctrlA:
            select_all(s, true);
            return;
        case ctrlK:
            select_all(s, false);
            return;
        case ctrlZ:
            undo_change(s);
            return;
        case ctrlY:
            redo_change(s);
            return;
        case ctrlR:
            request_redraw(v);
            return;
        case keyBackspace:
            // The cursor moves before the blank is stored, so the cell blanked is the one reached,
            // not the one left. The lock stops the blank but not the move.
            advance(s, -1);
            if (!v.locked) store_cell(s, ' ');
            request_redraw(v);
            return;
        case '/':
            if (v.characterFocus) ask_weight(s);
            return;
        case '=':
            run_screen_saver(s);
            return;
        case 'x':
            v.characterFocus = !v.characterFocus;
            request_redraw(v);
            return;
        case 'm':
            v.columnList = (v.columnList + 1) % 3;
            return;
        case 's':
            // The flag and the index must follow the same focus, or a character number would be
            // used to toggle a taxon.
            toggle_selection(s, v.characterFocus,
                             v.characterFocus ? v.currentCharacter : v.currentTaxon);
            return;
        default:
            break;
    }
    constexpr std::string_view cellKeys = " *-.0123456789?";
    constexpr std::string_view nucleotides = "acgt";
    if (cellKeys.find(static_cast<char>(key)) != std::string_view::npos) {
        type_cell(s, static_cast<char>(key));
    } else if (nucleotides.find(static_cast<char>(key)) != std::string_view::npos) {
        if (v.locked) {
            sound_beep(s, 1);
            return;
        }
        // Without the CGAT setting, or with the focus on characters, a nucleotide key stores
        // nothing but still moves the cursor.
        if (s.settings.cgat && !v.characterFocus) store_cell(s, static_cast<char>(key));
        advance(s, 1);
        request_redraw(v);
    }
}

void handle_click(Session& s, int x, int y, int buttons) {
    wait_mouse_release(s.screen);
    if (!s.matrixPresent) return;
    // Eight units make one text cell each way, so x = 43 and y = 17 give column 5 and row 2.
    const int column = x / 8, row = y / 8;
    constexpr int left = 1, right = 2;
    GridView& v = s.view;
    const int t = clicked_taxon(v, s.matrix, row);
    // Row and column are looked up separately and a negative result is a miss, so one left click
    // can set both taxon and character. buttons holds bits, so both actions run when both buttons
    // are set.
    if (t >= 0) {
        if (buttons & left) v.currentTaxon = t;
        // A right click toggles the taxon only within the label columns; further right the row is
        // ignored and just the character can be toggled.
        if ((buttons & right) && column < v.labelWidth) {
            toggle_selection(s, false, t);
        }
    }
    const int c = clicked_character(v, s.matrix, column);
    if (c >= 0) {
        if (buttons & left) v.currentCharacter = c;
        if (buttons & right) {
            toggle_selection(s, true, c);
        }
    }
    update_display(s);
}

// With four status rows on a page of 25, the prompt goes to row 25 - 3 - 4 = 18; with one status
// row or none it stays on 21.
void command_line(Session& s) {
    // The prompt stands above a message that runs over several rows.
    const int row = s.statusRows > 1 ? std::min(21, s.page.rows - 3 - s.statusRows) : 21;
    const auto answer = ask_line(s, row, 0, "ENTER COMMAND: ");
    if (!answer) {
        s.commandLineMode = false;
        return;
    }
    // SS and DOS hand their text to another program, whose own syntax the
    // ";" may belong to.
    static constexpr core::TableKey passedOn[] = {
        {"SS",  2},
        {"DOS", 3}
    };
    const std::string_view line = core::typedCommand(*answer, passedOn);
    const int result = interpret(s, line, typed_command_value(line));
    // Only -1 ends the program; after other results the editor goes on in the same mode.
    if (result == -1) leave_program(s, 0);
    request_redraw(s.view);
}

}  // namespace nuxa
