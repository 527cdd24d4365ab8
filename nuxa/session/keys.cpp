#include "nuxa/session/keys.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/command_parser.h"
#include "core/reader.h"
#include "core/settings.h"
#include "nuxa/edit/grid_view.h"
#include "nuxa/screen/dialogs.h"
#include "nuxa/screen/screen_input.h"
#include "nuxa/session/commands.h"
#include "nuxa/session/editing.h"
#include "nuxa/session/program.h"
#include "nuxa/session/reports_and_submission.h"
#include "nuxa/session/saving.h"
#include "nuxa/session/unsaved_edits.h"
#include "nuxa/session/session_io.h"
#include "nuxa/session/utilities.h"

namespace nuxa {

namespace {

constexpr int keyBackspace = 8;
constexpr int ctrlA = 1, ctrlK = 11, ctrlR = 18, ctrlY = 25, ctrlZ = 26;

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

void advance(Session& s, int step) {
    int beeps = 0;
    advance_cursor(s.view, s.matrix, step, s.settings.bell != 0, beeps);
    if (beeps > 0) sound_beep(s, beeps);
}

void askWeight(Session& s) {
    const int c = s.view.currentCharacter;
    const auto answer =
        ask_line(s, 10, 20, "ENTER NEW WEIGHT FOR CHARACTER " + std::to_string(c) + ":");
    if (answer && !answer->empty()) set_weight(s, c, core::leadingInteger(*answer));
}

// FILE and the menus it leads to.
void menu_save(Session& s) {
    (void)save_matrix(s, "", formSave);
}

void menu_save_as(Session& s) {
    std::string name;
    if (!ask_field(s, 10, 10, name, "Enter filename to save:") || name.empty()) return;
    // The new name is the data file's only once the matrix is in it: after
    // a refused or failed save, Save and eXit must still go to the old file,
    // not write over the one the user declined.
    std::string previous = std::move(s.dataFileName);
    s.dataFileName = name;
    if (save_matrix(s, name, formSave) != SaveResult::saved) s.dataFileName = std::move(previous);
}

void menu_exit(Session& s) {
    const int key = ask_key(s, 10, 10, "SAVE CURRENT FILE?");
    if (s.ending) return;
    // A save that failed or was declined keeps the editor open, with "NOT"
    // showing, so the edits are not lost with it.
    if ((key == 'y' || key == 'Y') && s.matrixPresent) {
        const SaveResult saved = save_matrix(s, s.dataFileName, formExitSave);
        if (saved == SaveResult::failed || saved == SaveResult::declined) return;
    }
    leave_program(s, 0);
}

// The view and the edits start afresh for a matrix just read or made.
void resetForNewMatrix(Session& s) {
    s.matrixPresent = false;
    forget_edits(s);
    reset_view(s.view);
    s.labelsFittedTo = -1;  // the new matrix's names
    clear_screen(s.screen);
}

void freeMatrixAndView(Session& s) {
    core::freeMatrix(s.matrix);
    s.matrix.form = core::CellForm::codes;
    resetForNewMatrix(s);
}

// Why a file read at File Open cannot replace the matrix on the screen;
// empty when it read whole.
std::string whyNotOpened(const core::ReadOutcome& outcome, const core::DataMatrix& m,
                         const std::string& firstError) {
    if (outcome.nonData) {
        std::string text = outcome.nonDataMessage;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    // A file cut short or rewritten trips the sections it cuts before the
    // reader finds out why; the change is the reason to give.
    if (outcome.error == core::Error::fileChangedWhileRead)
        return "ERROR " + std::to_string(static_cast<int>(outcome.error)) + ": " +
               std::string(core::errorText(outcome.error, core::Flavour::editor));
    if (!firstError.empty()) return firstError;
    if (outcome.error != core::Error::none)
        return std::string(core::errorText(outcome.error, core::Flavour::editor));
    if (!m.matrixRead) return "NO xread IN IT";
    return {};
}

void menu_open(Session& s) {
    if (!settle_unsaved_edits(s)) return;
    std::string name;
    if (!ask_field(s, 10, 5, name, "ENTER FILE TO OPEN: ") || name.empty()) return;
    if (!fileExists(name)) {
        (void)ask_key(s, 10, 0, "FILE DOES NOT EXIST");
        return;
    }
    // The open matrix stands aside while the file is read and comes back as
    // it was when the file does not read whole: a fault in a file must not
    // cost the user the matrix on the screen. The reader's first error is
    // kept to say why.
    core::DataMatrix open = std::move(s.matrix);
    const core::Reader readerBefore = s.reader;
    s.matrix = core::DataMatrix{};
    s.matrix.form = core::CellForm::codes;
    std::string firstError;
    s.reader.hooks.showMessage = [&firstError](std::string_view message) {
        if (firstError.empty()) firstError = core::oneRowMessage(message);
    };
    clear_screen(s.screen);
    const core::ReadOutcome outcome = core::readDataFile(s.reader, s.matrix, name);
    s.reader.hooks = readerBefore.hooks;
    if (s.ending) return;
    const std::string why = whyNotOpened(outcome, s.matrix, firstError);
    if (!why.empty()) {
        s.matrix = std::move(open);
        s.reader = readerBefore;
        request_redraw(s.view);
        post_status(s, "FILE " + name + " NOT OPENED, THE MATRIX STAYS AS IT WAS: " + why, 1);
        return;
    }
    open = core::DataMatrix{};  // its memory goes back before the new one is used
    s.dataFileName = name;
    resetForNewMatrix(s);
    s.matrixPresent = true;
    remember_saved_matrix(s);
    request_redraw(s.view);
}

void menu_new(Session& s) {
    if (!settle_unsaved_edits(s)) return;
    std::string name;
    if (!ask_field(s, 10, 5, name, "ENTER FILE NAME TO CREATE: ") || name.empty()) return;
    if (fileExists(name)) {
        (void)ask_key(s, 10, 0, "FILE EXISTS - CANNOT CREATE");
        return;
    }
    s.dataFileName = name;
    freeMatrixAndView(s);
    new_matrix(s);
    remember_saved_matrix(s);  // nothing typed into it yet
}

void menu_view(Session& s) {
    std::string name;
    if (!ask_field(s, 10, 20, name, "Enter filename to view:") || name.empty() || s.ending) return;
    run_view_file(s, name);
}

void file_menu(Session& s, int item) {
    switch (item) {
        case 0:
            menu_save(s);
            break;
        case 1:
            menu_save_as(s);
            break;
        case 2:
            menu_view(s);
            break;
        case 3:
            run_menu_action(s, MenuId::print);
            break;
        case 4:
            menu_exit(s);
            break;
        case 5:
            menu_open(s);
            break;
        case 6:
            menu_new(s);
            break;
        default:
            break;
    }
}

void menu_spin(Session& s) {
    std::string count = "5";
    if (!ask_field(s, 10, 10, count, "ENTER NUMBER OF SPINS:") || count.empty() || s.ending) return;
    run_spinouts(s, core::leadingInteger(count));
}

void utilities_menu(Session& s, int item) {
    if (item == 0) run_colour_dialog(s);
    if (item == 1) run_menu_action(s, MenuId::mode);
    if (item == 2) run_menu_action(s, MenuId::labels);
    if (item == 3) menu_spin(s);
}

void print_menu(Session& s, int item) {
    if (item == 0) print_listing_to_printer(s);
    if (item == 1) print_listing_to_file(s);
}

void keymacros_menu(Session& s, int item) {
    run_key_macro(s, item);
}

void mode_menu(Session& s, int item) {
    constexpr EntryMode modes[] = {EntryMode::defaultMode, EntryMode::row, EntryMode::column};
    if (item >= 0 && item < 3) s.view.entryMode = modes[item];
    request_redraw(s.view);
}

void labels_menu(Session& s, int item) {
    constexpr LabelsMode modes[] = {LabelsMode::top, LabelsMode::cursor, LabelsMode::all};
    if (item >= 0 && item < 3) s.view.labelsMode = modes[item];
    request_redraw(s.view);
}

using MenuFn = void (*)(Session& s, int item);

void menu_later(Session&, int) {}

struct MenuAction {
    MenuId id;
    bool needsMatrix;  // items that act on the matrix do nothing without one
    MenuFn run;
};

// What the chosen item of each menu does. Rows parallel MenuId; menus whose
// operations come with later parts of the editor have an empty handler.
constexpr MenuAction menuActions[] = {
  //  menu               matrix  handler
    {MenuId::file,      false, file_menu     },
    {MenuId::ss,        false, menu_ss       },
    {MenuId::arbrix,    false, menu_arbrix   },
    {MenuId::taxon,     true,  taxon_menu    },
    {MenuId::variable,  true,  variable_menu },
    {MenuId::describe,  true,  menu_describe },
    {MenuId::utilities, false, utilities_menu},
    {MenuId::mode,      false, mode_menu     },
    {MenuId::labels,    false, labels_menu   },
    {MenuId::options,   true,  options_menu  },
    {MenuId::range,     true,  menu_later    },
    {MenuId::print,     true,  print_menu    },
    {MenuId::keymacros, false, keymacros_menu},
};
static_assert(std::size(menuActions) == menuCount);

bool needsMatrix(MenuId id) {
    return menuActions[static_cast<std::size_t>(id)].needsMatrix;
}

// Alt letters by their scan codes, each opening a menu.
struct AltMenu {
    int scanCode;
    MenuId id;
};
constexpr AltMenu altMenus[] = {
  //  scan  menu
    {33, MenuId::file     },
    {31, MenuId::ss       },
    {46, MenuId::arbrix   },
    {20, MenuId::taxon    },
    {47, MenuId::variable },
    {32, MenuId::describe },
    {22, MenuId::utilities},
    {50, MenuId::mode     },
    {38, MenuId::labels   },
    {24, MenuId::options  },
    {25, MenuId::print    },
    {37, MenuId::keymacros},
};

constexpr int scanAltE = 18, scanAltR = 19, scanAltOpenBracket = 26, scanAltCloseBracket = 27;
constexpr int scanAltA = 30, scanAltH = 35, scanAltX = 45, scanAltMinus = 130, scanAltEquals = 131;
constexpr int scanF1 = 59, scanF10 = 68;

}  // namespace

int run_menu(Session& s, const Menu& menu) {
    TextScreen& sc = s.screen;
    const ColourScheme& k = sc.colours;
    request_redraw(s.view);
    draw_box(sc, menu.row, menu.column, menu.height, menu.width, k.menu);
    for (int i = 0; i < menu.itemCount; ++i)
        put_text(sc, menu.items[i], menu.row + 2 + 2 * i, menu.column + 3, k.menu);
    put_text(sc, menu.title, menu.row, menu.column, k.hilight);
    int current = 0;
    for (;;) {
        const int row = menu.row + 2 + 2 * current;
        set_attr_rect(sc, row, menu.column + 1, 1, menu.width - 2, k.current);
        put_text(sc, " >", row, menu.column + 1, k.current);
        set_cursor(sc, row, menu.column + 2);
        const int key = read_key(sc);
        if (key == noKey) {
            leave_program(s, platform::exhaustedInputReturnCode);
            return -1;
        }
        const bool extended = key == 0;
        const int code = extended ? read_key(sc) : std::tolower(key);
        put_text(sc, "  ", row, menu.column + 1, k.menu);
        set_attr_rect(sc, row, menu.column + 1, 1, menu.width - 2, k.menu);
        const int choice = menu_key(menu, current, code, extended);
        if (choice != menuStaysOpen) return choice;
    }
}

void run_menu_action(Session& s, MenuId id) {
    const int item = run_menu(s, s.menus[id]);
    if (item < 0 || s.ending) return;
    if (needsMatrix(id) && !s.matrixPresent) return;
    menuActions[static_cast<std::size_t>(id)].run(s, item);
}

void handle_extended_key(Session& s, int scanCode) {
    if (scanCode < 17 || scanCode > 132) return;
    for (const auto& alt : altMenus) {
        if (alt.scanCode != scanCode) continue;
        run_menu_action(s, alt.id);
        if (alt.id == MenuId::mode) request_redraw(s.view);
        return;
    }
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
    if (present) (void)navigate(s.view, s.matrix, scanCode);
}

void handle_key(Session& s, int key) {
    if (key == 0) {
        const int scanCode = read_key(s.screen);
        if (scanCode == noKey) {
            leave_program(s, platform::exhaustedInputReturnCode);
            return;
        }
        handle_extended_key(s, scanCode);
        return;
    }
    key = std::tolower(key);
    if (key == 'q' || key == 'y') {
        if (confirm_exit(s) && settle_unsaved_edits(s)) leave_program(s, 0);
        return;
    }
    if (!s.matrixPresent) return;
    GridView& v = s.view;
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
            advance(s, -1);
            if (!v.locked) store_cell(s, ' ');
            request_redraw(v);
            return;
        case '/':
            if (v.characterFocus) askWeight(s);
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
            toggle_selection(s, v.characterFocus,
                             v.characterFocus ? v.currentCharacter : v.currentTaxon);
            return;
        default:
            break;
    }
    constexpr std::string_view cellKeys = " *-.0123456789?";
    constexpr std::string_view nucleotides = "acgt";
    if (cellKeys.find(static_cast<char>(key)) != std::string_view::npos) {
        if (v.locked) {
            sound_beep(s, 1);
            return;
        }
        store_cell(s, static_cast<char>(key));
        advance(s, 1);
        request_redraw(v);
    } else if (nucleotides.find(static_cast<char>(key)) != std::string_view::npos) {
        if (v.locked) {
            sound_beep(s, 1);
            return;
        }
        if (s.settings.cgat && !v.characterFocus) store_cell(s, static_cast<char>(key));
        advance(s, 1);
        request_redraw(v);
    }
}

void handle_click(Session& s, int x, int y, int buttons) {
    wait_mouse_release(s.screen);
    if (!s.matrixPresent) return;
    const int column = x / 8, row = y / 8;
    constexpr int left = 1, right = 2;
    GridView& v = s.view;
    const int t = clicked_taxon(v, s.matrix, row);
    if (t >= 0) {
        if (buttons & left) v.currentTaxon = t;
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
    static constexpr core::TableKey passedOn[] = {{"SS", 2}, {"DOS", 3}};
    const std::string_view line = core::typedCommand(*answer, passedOn);
    const int result = interpret(s, line, typed_command_value(line));
    if (result == -1) leave_program(s, 0);
    request_redraw(s.view);
}

}  // namespace nuxa
