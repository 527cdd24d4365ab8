#include "nuxa/session/menu_table.h"

#include <sys/stat.h>

#include <cctype>
#include <string>
#include <utility>

#include "core/reader/reader.h"
#include "nuxa/screen/dialogs.h"
#include "nuxa/screen/screen_input.h"
#include "nuxa/session/editing.h"
#include "nuxa/session/program.h"
#include "nuxa/session/reports_and_submission.h"
#include "nuxa/session/saving.h"
#include "nuxa/session/session_io.h"
#include "nuxa/session/unsaved_edits.h"
#include "nuxa/session/utility_commands.h"

namespace nuxa {

namespace {

bool file_exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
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
void reset_for_new_matrix(Session& s) {
    s.matrixPresent = false;
    forget_edits(s);
    reset_view(s.view);
    s.labelsFittedTo = -1;  // the new matrix's names
    clear_screen(s.screen);
}

void free_matrix_and_view(Session& s) {
    core::freeMatrix(s.matrix);
    s.matrix.form = core::CellForm::codes;
    reset_for_new_matrix(s);
}

// Why a file read at File Open cannot replace the matrix on the screen;
// empty when it read whole.
std::string why_not_opened(const core::ReadOutcome& outcome, const core::DataMatrix& m,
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
    if (!file_exists(name)) {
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
    // A file the editor's reader cannot open reports nothing; a folder is
    // named as such rather than as a file not found.
    if (firstError.empty() && outcome.error == core::Error::fileNotFound)
        firstError = s.reader.lastLocation;
    const std::string why = why_not_opened(outcome, s.matrix, firstError);
    if (!why.empty()) {
        s.matrix = std::move(open);
        s.reader = readerBefore;
        request_redraw(s.view);
        post_status(s, "FILE " + name + " NOT OPENED, THE MATRIX STAYS AS IT WAS: " + why, 1);
        return;
    }
    open = core::DataMatrix{};  // its memory goes back before the new one is used
    s.dataFileName = name;
    reset_for_new_matrix(s);
    s.matrixPresent = true;
    remember_saved_matrix(s);
    request_redraw(s.view);
}

void menu_new(Session& s) {
    if (!settle_unsaved_edits(s)) return;
    std::string name;
    if (!ask_field(s, 10, 5, name, "ENTER FILE NAME TO CREATE: ") || name.empty()) return;
    if (file_exists(name)) {
        (void)ask_key(s, 10, 0, "FILE EXISTS - CANNOT CREATE");
        return;
    }
    s.dataFileName = name;
    free_matrix_and_view(s);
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

// The range menu is opened by the OPTIONS items, which take its choice; it
// does nothing of its own.
void range_menu(Session&, int) {}

using MenuFn = void (*)(Session& s, int item);

struct MenuRow {
    MenuId id;
    int row, column;  // the box's top-left corner; a column of -1 opens right of FILE
    int itemCount;
    int altScanCode;              // the Alt letter that opens it; 0 where another menu does
    bool needsMatrix;             // items that act on the matrix do nothing without one
    MenuFn run;                   // what the chosen item does
    std::string_view descriptor;  // the items, then the title (build_menu)
};

// Built in this order; the rows parallel MenuId.
constexpr MenuRow menuTable[] = {
  //  menu            row col items alt matrix handler        descriptor
    {MenuId::file,      0,  0,  7, 33, false, file_menu,      "Save;save As;View;Print;eXit;Open;New;FILE"},
    {MenuId::ss,        0,  14, 5, 31, false, menu_ss,        "Submit matrix;Run;Args;Path;View;SS"       },
    {MenuId::arbrix,    0,  19, 4, 46, false, menu_arbrix,    "Submit matrix;Run;Args;Path;ARBRIX"        },
    {MenuId::taxon,     0,  35, 6, 20, true,  taxon_menu,
     "move sels Beg;move sels End;Delete sels;Undelete sels;Statistics;Fuse sel taxa;TAXON"               },
    {MenuId::variable,  0,  43, 5, 47, true,  variable_menu,
     "move sels Beg;move sels End;move after Cursor;Delete sels;Undelete sels;VARIABLE"                   },
    {MenuId::describe,  0,  54, 3, 32, true,  menu_describe,
     "Describe sel taxa;List sel taxa;Comp sel taxa;DESCRIBE"                                             },
    {MenuId::utilities, 0,  65, 4, 22, false, utilities_menu, "Colors;Mode;Labels;Spin;UTILITIES"         },
    {MenuId::mode,      10, 30, 3, 50, false, mode_menu,      "Default;Row;Column;MODE"                   },
    {MenuId::labels,    0,  0,  3, 38, false, labels_menu,    "Top;Cursor;All;LABELS"                     },
    {MenuId::options,   10, 15, 2, 24, true,  options_menu,   "Activate;Deactivate;OPTIONS"               },
    {MenuId::range,     12, 20, 4, 0,  true,  range_menu,     "( selected;) unsel;* all;Current;RANGE"    },
    {MenuId::print,     8,  -1, 2, 25, true,  print_menu,     "Printer;File;PRINT"                        },
    {MenuId::keymacros, 6,  10, 5, 37, false, keymacros_menu,
     "aaaaa;bbbbb;ccccc;ddddd;eeeee;KEYMACROS"                                                            },
};

constexpr bool rows_parallel_menu_id() {
    for (std::size_t i = 0; i < std::size(menuTable); ++i)
        if (static_cast<std::size_t>(menuTable[i].id) != i) return false;
    return std::size(menuTable) == menuCount;
}
static_assert(rows_parallel_menu_id(), "a menu's row stands out of MenuId's order");

const MenuRow& row_of(MenuId id) {
    return menuTable[static_cast<std::size_t>(id)];
}

}  // namespace

MenuSet build_menus() {
    MenuSet set;
    for (const MenuRow& r : menuTable) {
        const int column = r.column < 0 ? set[MenuId::file].width : r.column;
        set[r.id] = build_menu(r.row, column, r.itemCount, r.descriptor);
    }
    return set;
}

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
    if (row_of(id).needsMatrix && !s.matrixPresent) return;
    row_of(id).run(s, item);
}

bool run_alt_menu(Session& s, int scanCode) {
    for (const MenuRow& r : menuTable) {
        if (r.altScanCode == 0 || r.altScanCode != scanCode) continue;
        run_menu_action(s, r.id);
        if (r.id == MenuId::mode) request_redraw(s.view);
        return true;
    }
    return false;
}

}  // namespace nuxa
