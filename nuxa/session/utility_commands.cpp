/*
 * Runs the editor's utilities on the session and tells the user how they went. The run functions
 * check what they need, call the utility, ask for a redraw and then post what there is to say; the
 * command handlers turn a command's text into such calls or into entries of the macro and font
 * tables. Whether a definition came from a data file is kept with it, and running a key macro
 * brings that mark back into force. Changes to the matrix stand between a begun and a committed
 * step, so that they can be undone.
 */
#include "nuxa/session/utility_commands.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/reader/hennig86_form.h"
#include "core/safe_file.h"
#include "core/settings.h"
#include "nuxa/edit/hennig86_cells.h"
#include "nuxa/session/colours.h"
#include "nuxa/session/commands.h"
#include "nuxa/session/editing.h"
#include "nuxa/session/saving.h"
#include "nuxa/session/session_io.h"
#include "nuxa/utils/screen_saver.h"
#include "nuxa/utils/spinouts.h"
#include "nuxa/utils/viewer.h"
#include "platform/system/clock.h"
#include "platform/system/printer.h"

namespace nuxa {

namespace {

constexpr int listingCellsPerLine = 50;

// The numbered failures without a text of their own: while starting they
// end the program with their number, once running they are shown.
int command_error(Session& s, core::Error e) {
    const std::string message = "ERROR " + std::to_string(core::code(e));
    // While starting, the code also goes back to the caller and farewell_text prints the message;
    // once running, the result is 0 and the run goes on.
    if (!s.interactive) {
        s.lastMessage = message;
        leave_program(s, core::code(e));
        return core::code(e);
    }
    post_status(s, message, 1);
    return 0;
}

bool need_matrix(Session& s) {
    // A matrix without taxa counts as none, so the callers can rely on at least one row.
    if (s.matrixPresent && s.matrix.ntax > 0) return true;
    post_status(s, "NOT", 1);
    return false;
}

std::string data_directory(const Session& s) {
    return editor_data_directory(s.editorDirectory);
}

bool exists(const std::string& path) {
    struct stat info {};
    // Folders count as existing too. A path that cannot be looked at, as in a folder without
    // search permission, counts as absent.
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

void run_spinouts(Session& s, int count) {
    if (!need_matrix(s)) return;
    SpinoutRequest q;
    q.count = count;
    q.seedSetting = s.seed;
    q.clock = platform::readClock();
    q.dataFileName = s.dataFileName;
    q.console = [&s](std::string_view text) { console_write(s, text); };
    // The spin-outs are for a search that reads Hennig86's rules; a matrix
    // those rules cannot hold goes there only once the user has chosen how.
    const core::Hennig86Misfits misfits = hennig86_misfits(s.matrix, false, false);
    // The files are numbered from 0, so the last is one less than the count: 5 gives "spin0.ss ...
    // spin4.ss", while 1, 0 or a negative count gives "spin0.ss" alone. These names serve the
    // messages only.
    const int last = std::clamp(count, 1, 100) - 1;
    const auto files = [last](std::string_view extension) {
        const std::string first = "spin0" + std::string(extension);
        if (last == 0) return first;
        return first + " ... spin" + std::to_string(last) + std::string(extension);
    };
    if (misfits.any()) {
        // The matrix writer's own hook asks, so the explanation and the question appear just as
        // they do at a save.
        const int answer = writer_hooks(s).hennig86(
            core::hennig86Explanation(files(".ss"), misfits, editorHennig86Forms),
            "SAVE AS " + files(".tnt") + " INSTEAD? (y or n)");
        // The choice falls before the undo step is begun and before a file is written, so that
        // refusing leaves matrix and disk as they were. With hennig86Forms the request stays as it
        // is and the files keep the name ".ss".
        switch (core::hennig86Choice(answer)) {
            case core::Hennig86Choice::dialectName:
                q.dialect = true;
                break;
            case core::Hennig86Choice::hennig86Forms:
                break;
            case core::Hennig86Choice::nothing:
                post_status(s, "NOT", 1);
                return;
        }
    }
    // The names' blanks become "_" for good: a change Ctrl+Z takes back.
    PendingStep names = begin_whole_change(s);
    const SpinoutOutcome outcome = make_spinouts(s.matrix, q);
    // Committed whatever the outcome, because the names may have changed even when a file failed.
    commit_change(s, std::move(names));
    request_redraw(s.view);
    const std::string extension = q.dialect ? ".tnt" : ".ss";
    switch (outcome.result) {
        case SpinoutResult::written: {
            std::string text = std::to_string(outcome.filesWritten) + " SPINOUTS WRITTEN: SEED " +
                               std::to_string(outcome.seed);
            if (q.dialect)
                text += " (" + files(".tnt") + ")";
            else if (misfits.any())
                text += "; " + core::hennig86Written(files(".ss"), misfits, editorHennig86Forms);
            post_status(s, text);
            break;
        }
        // The file in which the draws ran out is included in the count, the one that could not be
        // written is not: with a count of 3 the first message names spin2 and the one below spin3.
        case SpinoutResult::drawsExhausted:
            post_status(s,
                        "SPINOUTS STOPPED IN FILE spin" + std::to_string(outcome.filesWritten - 1) +
                            extension + ": TOO MANY DRAWS",
                        1);
            break;
        case SpinoutResult::fileFailed:
            post_status(s, "NOT: spin" + std::to_string(outcome.filesWritten) + extension, 1);
            break;
    }
}

void run_resample_weights(Session& s) {
    if (!need_matrix(s)) return;
    // The weights are changed in place, so the step has to be begun before the draw for the old
    // ones to come back on undo.
    PendingStep weights = begin_change(s);
    (void)resample_weights(s.matrix, s.seed, platform::readClock());
    commit_change(s, std::move(weights));
    request_redraw(s.view);
}

void run_view_file(Session& s, const std::string& name) {
    const bool shown = view_file(s.screen, name);
    request_redraw(s.view);
    if (!shown) post_status(s, "FILE " + name + " NOT FOUND");
}

void run_help(Session& s, int page) {
    // Needed only for the message, so that the user sees which file was looked for.
    const std::string path = help_page_path(data_directory(s), page);
    const bool shown = show_help(s.screen, data_directory(s), page);
    request_redraw(s.view);
    if (!shown) post_status(s, "NO HELP: " + path + " NOT FOUND");
}

void run_show_lines(Session& s, const std::string& name) {
    const bool shown = show_lines(s.screen, name);
    request_redraw(s.view);
    if (!shown) post_status(s, "FILE " + name + " NOT FOUND");
}

void run_screen_saver(Session& s) {
    RandomSource r;
    (void)seed_source(r, s.seed, platform::readClock());
    screen_saver(s.screen, r, data_directory(s) + "/scrnsave.dat");
    request_redraw(s.view);
}

void run_colour_dialog(Session& s) {
    colour_dialog(s.screen, s.colourRole);
    // The roles that are settings keep their settings in step, so that
    // CLSAVE and the next setting command see the new colours.
    const ColourScheme& k = s.screen.colours;
    s.settings.ctext = k.text;
    s.settings.chi = k.hilight;
    s.settings.csel = k.select;
    s.settings.curcol = k.current;
    s.settings.ctax = k.taxon;
    sync_colours(s);
    request_redraw(s.view);
}

void refresh_key_macro_menu(Session& s) {
    Menu& menu = s.menus[MenuId::keymacros];
    // Stops at the shorter of the two lists, so more macros than the menu has items cannot write
    // past its end. Items without a macro keep the text they had.
    for (std::size_t i = 0; i < s.keyMacros.size() && i < menu.items.size(); ++i) {
        menu.items[i] = s.keyMacros[i].label;
        menu.hotLetters[i] = s.keyMacros[i].hotLetter;
    }
    // All items are measured, those without a macro too; a longest label of 9 makes the menu 13
    // wide.
    std::size_t longest = 0;
    for (const auto& item : menu.items) longest = std::max(longest, item.size());
    menu.width = static_cast<int>(longest) + 4;
}

void run_key_macro(Session& s, int item) {
    // Tested before the cast below: as an unsigned value a negative item would be huge and bring
    // up the message instead of doing nothing.
    if (item < 0) return;
    if (static_cast<std::size_t>(item) >= s.keyMacros.size()) {
        post_status(s, "NO KEY MACRO THERE: KEY label file DEFINES ONE");
        return;
    }
    const KeyMacro& macro = s.keyMacros[static_cast<std::size_t>(item)];
    // Copied because the file may itself hold KEY commands, which change the list that `macro`
    // points into; the name is still needed for the message afterwards.
    const std::string file = macro.file;
    bool opened = false;
    {
        // A key macro a data file defined runs with the data file's trust.
        const core::DataFileScope scope(s.trust, macro.definedByDataFile);
        opened = run_settings_file(s, file);
    }
    request_redraw(s.view);
    // A file that could not be opened is reported only while the run goes on.
    if (!opened && !s.ending) post_status(s, "FILE " + file + " NOT FOUND");
}

std::string matrix_listing(const core::DataMatrix& m) {
    std::size_t longest = 0;
    // With the names "Aus" and "Bettus" the longest is 6, so the cells of both start after 7
    // characters, and continuation lines are indented by 7 blanks.
    for (int t = 0; t < m.ntax; ++t) longest = std::max(longest, m.taxonNames[t].size());
    const std::string indent(longest + 1, ' ');
    std::string out;
    for (int t = 0; t < m.ntax; ++t) {
        const std::string& name = m.taxonNames[t];
        out += name + std::string(longest + 1 - name.size(), ' ');
        const std::string_view cells =
            std::string_view(m.codes[t]).substr(0, static_cast<std::size_t>(m.nchar));
        // The line break goes before each piece but the first, so that 100 cells give two lines
        // and no empty third; 120 give 50, 50 and 20. With no cells the name stands alone on its
        // line.
        for (std::size_t at = 0; at < cells.size(); at += listingCellsPerLine) {
            if (at > 0) out += "\n" + indent;
            out += cells.substr(at, listingCellsPerLine);
        }
        out += "\n";
    }
    return out;
}

void print_listing_to_printer(Session& s) {
    if (!need_matrix(s)) return;
    platform::PrinterStream stream;
    // Nothing is written when the printer does not open.
    const bool sent = platform::openPrinter(platform::printerDeviceFromEnvironment(), stream) &&
                      platform::writePrinter(stream, matrix_listing(s.matrix));
    // An opened stream is closed even after a failed write. The result of closing counts as well,
    // since buffered output may fail only then.
    const bool closed = stream.file == nullptr || platform::closePrinter(stream);
    if (sent && closed)
        post_status(s, "MATRIX LISTING SENT TO THE PRINTER");
    else
        post_status(s, "PRINTER NOT AVAILABLE", 1);
}

void print_listing_to_file(Session& s) {
    if (!need_matrix(s)) return;
    const auto answer = ask_line(s, 10, 20, "Enter File Name for Print Output: ");
    // A cancelled box, an empty name and an exhausted input all end here without a message.
    if (!answer || answer->empty() || s.ending) return;
    // An existing file is never chosen for the listing; the user has to start the command again
    // with another name.
    if (exists(*answer)) {
        console_write(s, "FILE EXISTS - try again\n");
        post_status(s, "FILE EXISTS - try again");
        return;
    }
    core::SafeFile out;
    // Stops at the first step that fails, so a listing that was not written whole is not
    // committed.
    if (!out.open(*answer) || !out.write(matrix_listing(s.matrix)) || !out.commit()) {
        post_status(s, "NOT", 1);
        return;
    }
    post_status(s, "MATRIX LISTING WRITTEN TO " + *answer);
}

// Under a command's or macro's name the user's typed command would run a
// data file's macro instead.
bool refused_macro_name(Session& s, std::string_view value) {
    // Only definitions from a data file are held to this; the user may give a macro any name that
    // define_command_macro accepts.
    if (!core::fromDataFile(s.trust)) return false;
    const std::string name = command_macro_name(value);
    // A value without a name is no clash; define_command_macro judges it.
    if (name.empty()) return false;
    const bool takenByMacro = std::any_of(s.macros.begin(), s.macros.end(),
                                          [&](const CommandMacro& m) { return m.name == name; });
    if (!takenByMacro && !command_takes_key(name)) return false;
    show_refusal(s, core::macroNameRefusal(name, takenByMacro));
    return true;
}

int cmd_MAC(Session& s, std::string_view value) {
    // With the table full the name is not looked at, and the answer is that of
    // define_command_macro. A refusal returns 0 and not an error, so it does not end a run that is
    // still starting, as command_error would.
    if (s.macros.size() < maxCommandMacros && refused_macro_name(s, value)) return 0;
    const core::Error e = define_command_macro(s.macros, value, core::fromDataFile(s.trust));
    return e == core::Error::none ? 0 : command_error(s, e);
}

int cmd_KEY(Session& s, std::string_view value) {
    // No failure here goes through command_error, so a faulty KEY line does not end the program
    // while starting; it is shown and 0 is returned. The menu is rebuilt only when a macro was
    // defined.
    switch (define_key_macro(s.keyMacros, value, core::fromDataFile(s.trust))) {
        case KeyMacroResult::defined:
            refresh_key_macro_menu(s);
            break;
        case KeyMacroResult::tooMany:
            (void)ask_key(s, 10, 10, "TOO MANY KEY MACROS");
            break;
        case KeyMacroResult::noFile:
            post_status(s, "KEY NEEDS A LABEL AND A FILE NAME", 1);
            break;
    }
    return 0;
}

int cmd_SPIN(Session& s, std::string_view value) {
    run_spinouts(s, core::leadingInteger(value));
    return 0;
}

int cmd_SPARSE(Session& s, std::string_view value) {
    run_show_lines(s, std::string(value));
    return 0;
}

int cmd_JOCK(Session& s, std::string_view) {
    run_resample_weights(s);
    return 0;
}

int cmd_VIEW(Session& s, std::string_view value) {
    run_view_file(s, std::string(value));
    return 0;
}

int cmd_COLOR(Session& s, std::string_view) {
    run_colour_dialog(s);
    return 0;
}

int cmd_REGFONT(Session& s, std::string_view value) {
    // Stays -1 when no entry is reported; the test below then keeps it from being used as an
    // index.
    int id = -1;
    const core::Error e = core::registerFont(s.softFonts, value, &id);
    if (e != core::Error::none) return command_error(s, e);
    if (id >= 0)
        s.softFonts.fonts[static_cast<std::size_t>(id)].fromDataFile = core::fromDataFile(s.trust);
    return 0;
}

}  // namespace nuxa
