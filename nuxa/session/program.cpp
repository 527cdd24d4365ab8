/*
 * Takes the editor from its argument list to its return code. run_program parses the options, sets
 * up the transcript, terminal and input source, then calls start_program and, if that succeeds,
 * main_loop. Both work on one Session, whose ending flag is tested after steps that may end the
 * run, while exitCode, leavingMessage and farewell carry the result back to run_program.
 * start_program has to come first, because it resets the session and installs the reader's hooks.
 * The terminal is closed before the parting messages go to stderr.
 */
#include "nuxa/session/program.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/settings.h"
#include "nuxa/screen/dialogs.h"
#include "nuxa/screen/screen_input.h"
#include "nuxa/session/colours.h"
#include "nuxa/session/commands.h"
#include "nuxa/session/editing.h"
#include "nuxa/session/keys.h"
#include "nuxa/session/session_io.h"
#include "nuxa/session/unsaved_edits.h"
#include "nuxa/session/utility_commands.h"
#include "nuxa/views/grid_draw.h"
#include "platform/input/key_script.h"
#include "platform/input/script_source.h"
#include "platform/system/wide_listing.h"
#include "platform/textpage/screenshot.h"
#include "platform/textpage/terminal_source.h"

namespace nuxa {

namespace {

// Counted in passes of main_loop's waiting loop, not in time, so the real delay depends on how
// long one pass takes.
constexpr int idlePollsBeforeSaver = 400000;

// Collected afresh for each draw, so a changed colour, offset or highlight setting shows at the
// next update_display without further work.
GridStyle grid_style(const Session& s) {
    const ColourScheme& k = s.screen.colours;
    GridStyle g;
    g.text = k.text;
    g.hilight = k.hilight;
    g.select = k.select;
    g.current = k.current;
    g.taxon = k.taxon;
    g.deactivated = k.deactivated;
    g.infoBox = s.settings.cns;
    g.highlightCharacter = s.settings.hichar != 0;
    g.highlightTaxon = s.settings.htax != 0;
    g.characterOffset = s.settings.vplus;
    g.taxonOffset = s.settings.tplus;
    g.prefixChar = s.prefixChar;
    g.suffixChar = s.suffixChar;
    return g;
}

// The hooks are stored inside the session and capture it by reference, so they hold only while
// that Session stays at the same address; a copy's hooks would still act on the first one.
void reader_hooks(Session& s) {
    core::ReaderHooks& h = s.reader.hooks;
    h.runCommand = [&s](std::string_view command) {
        // Whichever way the file came (start, File Open, READ, a tree file),
        // its commands start no program.
        const core::DataFileScope scope(s.trust);
        const int result = core::parseCommandLine(command, command_hooks(s));
        // Once the session is ending the reader must not see 0: exit code 0 is passed on as -1 and
        // exit code 3 as 3. While it goes on, a result of -2 counts as success and other results
        // pass unchanged.
        return s.ending ? (s.exitCode == 0 ? -1 : s.exitCode) : (result == -2 ? 0 : result);
    };
    h.showMessage = [&s](std::string_view message) {
        post_status(s, core::oneRowMessage(message), 1);
    };
    h.console = [&s](std::string_view text) { console_write(s, text); };
    h.bugcheck = [&s](int number) {
        console_write(s, "ERROR BUGCHK => " + std::to_string(number));
        wait_for_enter(s);
    };
    // Read when the hook is called, so a command that changes the setting partway through a file
    // counts from then on.
    h.cgatOn = [&s] { return s.settings.cgat != 0; };
    h.notice = [&s](std::string_view text) {
        console_write(s, std::string(text) + "\n");
        post_status(s, text, 1);
    };
}

// The data file's own settings file travels with it: anybody's.
void run_untrusted_settings_file(Session& s, const std::string& path) {
    // The scope lasts until the function returns, so it covers the whole run of the settings file.
    const core::DataFileScope scope(s.trust);
    (void)run_settings_file(s, path);
}

}  // namespace

// Starts at 1 because args[0] is the program's name. On failure, o keeps whatever the earlier
// arguments had already set.
bool parse_options(const std::vector<std::string>& args, ProgramOptions& o, std::string& error) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so the loop does not examine it again. The next argument is
        // taken whatever it looks like: "--keys --help" names a key script called "--help".
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--keys") {
            if (!value(o.keysFile)) return false;
        } else if (a == "--transcript") {
            if (!value(o.transcriptFile)) return false;
        } else if (core::applyReadingOption(a, o.dialect, o.nonadditive)) {
            // The reading options are tried before the general "--" test, which would otherwise
            // refuse them as unknown.
            continue;
        } else if (a.starts_with("--")) {
            error = "unknown option " + a;
            return false;
        } else if (!o.dataFileGiven) {
            // Only the first such argument is kept and later ones are ignored. An empty argument
            // also counts as given, so start_program shows no prompt for it.
            o.dataFile = a;
            o.dataFileGiven = true;
        }
    }
    return true;
}

std::string usage_text() {
    return "usage: nuxa [options] [data file]\n"
           "  --headless         no terminal: the screen lives in memory\n"
           "  --keys FILE        keyboard and mouse input from a key script\n"
           "  --transcript FILE  append every text written on the screen to FILE\n" +
           std::string(core::readingOptionsUsage) + "  --help, --version\n" + "On the grid, " +
           std::string(undoKeysHelp) + ".\n";
}

// A question left without an answer keeps the present matrix's count, which is then clamped like a
// typed one: 2 taxa become 4.
void new_matrix(Session& s) {
    int ntax = s.matrix.ntax, nchar = s.matrix.nchar;
    if (auto answer = ask_line(s, 10, 20, "ENTER NUMBER OF TAXA (4-200):"))
        ntax = core::leadingInteger(*answer);
    if (s.ending) return;
    ntax = std::clamp(ntax, 4, core::editorNewMatrixTaxa);
    if (auto answer = ask_line(s, 10, 20, "ENTER NUMBER OF CHARACTERS (1-200):"))
        nchar = core::leadingInteger(*answer);
    if (s.ending) return;
    nchar = std::clamp(nchar, 1, core::editorNewMatrixCharacters);
    // The flags and counts below change only after the allocation succeeds; a failure posts a
    // message and leaves them as they were.
    if (core::allocateMatrix(s.matrix, core::CellForm::codes, ntax, nchar) != core::Error::none) {
        post_status(s, "INSUFF. MEMORY", 1);
        return;
    }
    for (int t = 0; t < ntax; ++t) core::setTaxonName(s.matrix, t, "TAXON" + std::to_string(t));
    s.matrix.matrixRead = true;
    s.matrixPresent = true;
    s.settings.taxa = ntax;
    s.settings.chars = nchar;
    // Recorded edits belong to the matrix just replaced, so they are dropped before anyone can
    // undo them into the new one.
    forget_edits(s);
    reset_view(s.view);
}

// Any other key means no, including Enter.
bool confirm_exit(Session& s) {
    const int key = ask_key(s, 10, 20, "ARE YOU SURE YOU WANT TO EXIT? ");
    return key == 'y' || key == 'Y' || key == 'q' || key == 'Q';
}

void update_display(Session& s) {
    // A wider page gives the names more room; a resize lays the grid out
    // again on the new page.
    if (s.labelsFittedTo != s.page.resizeCount) {
        // Remembering the count, not the size, makes several resizes between two updates cost one
        // refit.
        s.labelsFittedTo = s.page.resizeCount;
        s.view.labelWidth =
            start_label_width(s.page.columns, s.matrix.longestNameLength, s.matrix.ntax);
        request_redraw(s.view);
        // With no matrix no grid is drawn over the page, so old text has to be cleared here.
        if (!s.matrixPresent) clear_screen(s.screen);
    }
    if (s.matrixPresent && s.matrix.ntax > 0 && s.matrix.nchar > 0) {
        (void)update_screen(s.screen, s.dataFileName, s.view, s.matrix, grid_style(s));
    } else {
        put_text(s.screen, "NUXA -- NO DATA", 0, 0, s.screen.colours.hilight);
    }
    // The grid repaints the status line; a message posted since the last
    // update goes back over it for as long as the next key is awaited.
    s.statusRows = 1;
    // Clearing the message after drawing it makes it last for one update; the next one shows the
    // grid's own status line again, unless something new was posted.
    if (!s.statusMessage.empty()) {
        s.statusRows = draw_status(s.screen, s.statusMessage);
        s.statusMessage.clear();
    }
}

// The order matters: the session is reset before anything is stored in it, and the settings files
// run before the data file so that their choices affect how it is read. Commands in these files
// can end the program, hence the repeated tests of s.ending.
bool start_program(Session& s, const ProgramOptions& o) {
    reset_session(s);
    sync_colours(s);
    reader_hooks(s);
    s.dataFileName = o.dataFile;
    clear_screen(s.screen);
    set_cursor(s.screen, 0, 0);
    console_write(s, "NUXA -- CLADISTIC MATRIX EDITOR " + std::string(programVersion) + "\n");
    if (!o.dataFileGiven) {
        console_write(s, platform::wideListing(".", "*.ss"));
        const auto answer = prompt_box(s.screen, 22, 0, "ENTER NAME OF DATA FILE: ");
        if (!answer) {
            // An abandoned prompt ends with code 3, unless the input has simply run out, which has
            // its own return code.
            leave_program(
                s, platform::inputExhausted(s.input) ? platform::exhaustedInputReturnCode : 3);
            return false;
        }
        s.dataFileName = *answer;
    }
    init_mouse(s.screen);
    // The editor's own folder comes first, then the current folder, then the data file's settings,
    // so a later file can override an earlier one.
    if (!s.editorDirectory.empty()) (void)run_settings_file(s, s.editorDirectory + "/autonuxa.nux");
    if (s.ending) return false;
    (void)run_settings_file(s, "autonuxa.nux");
    if (s.ending) return false;
    if (!s.dataFileName.empty()) run_untrusted_settings_file(s, settings_file_name(s.dataFileName));
    if (s.ending) return false;
    // Tested only after the general settings files have run; an empty name, such as a bare Enter
    // at the prompt, ends the program with code 0.
    if (s.dataFileName.empty()) {
        leave_program(s, 0);
        return false;
    }
    // The command line's reading options win over the settings files'.
    if (o.dialect != core::ReadChoice::byName) s.reader.dialectChoice = o.dialect;
    if (o.nonadditive != core::ReadChoice::byName) s.reader.nonadditiveChoice = o.nonadditive;
    const core::ReadOutcome outcome = core::readDataFile(s.reader, s.matrix, s.dataFileName);
    if (s.ending) return false;
    if (outcome.nonData) {
        s.leavingMessage = outcome.nonDataMessage;
        leave_program(s, 3);
        // Set after leave_program so that this value is the one run_program sees: the message is
        // printed without the farewell or the screen being restored.
        s.farewell = false;
        return false;
    }
    if (outcome.error == core::Error::fileNotFound) {
        leave_program(s, 1);
        return false;
    }
    if (outcome.returnCode() != 0) {
        // The session's message is replaced only when the reader left one, while the location is
        // always taken over.
        if (!s.reader.lastMessage.empty()) s.lastMessage = s.reader.lastMessage;
        s.lastLocation = s.reader.lastLocation;
        leave_program(s, outcome.returnCode());
        return false;
    }
    s.page.videoMode = platform::videoModeFromEnvironment(std::getenv(platform::videoModeVariable));
    if (check_video_mode(s.screen) != 0) {
        s.leavingMessage =
            "VIDEO MODE = " + std::to_string(platform::queryVideoMode(s.page)) + " - INCORRECT\n";
        leave_program(s, -1);
        s.farewell = false;
        return false;
    }
    clear_screen(s.screen);
    s.interactive = true;
    s.reader.running = true;
    // A file can be read without error and still bring no matrix. Start-up then succeeds, and
    // main_loop's first update shows the no-data line.
    s.matrixPresent = s.matrix.matrixRead;
    forget_edits(s);
    s.settings.taxa = s.matrix.ntax;
    s.settings.chars = s.matrix.nchar;
    remember_saved_matrix(s);
    if (s.matrixPresent) {
        request_redraw(s.view);
        update_display(s);
    }
    return true;
}

// Each pass draws, waits for one key and handles it. The inner loop polls, so that mouse clicks,
// resizes, the screen saver and the end of the input are noticed without a key.
void main_loop(Session& s) {
    while (!s.ending) {
        update_display(s);
        // In this mode a pass handles one command line and then redraws, without reaching the
        // grid's key and mouse handling.
        if (s.commandLineMode) {
            command_line(s);
            continue;
        }
        show_mouse(s.screen);
        int idle = 0;
        const int resizes = s.page.resizeCount;
        while (!s.ending && !key_waiting(s.screen)) {
            if (s.page.resizeCount != resizes) break;  // drawn again at the new size
            // Without this test a used-up script would leave the loop polling for a key that can
            // no longer come.
            if (platform::inputExhausted(s.input)) {
                leave_program(s, platform::exhaustedInputReturnCode);
                break;
            }
            const platform::MouseReading mouse = read_mouse(s.screen);
            if (mouse.buttons != 0) {
                // The pointer is hidden around anything that may draw, here and for the saver and
                // the key handling below.
                hide_mouse(s.screen);
                handle_click(s, mouse.x, mouse.y, mouse.buttons);
                show_mouse(s.screen);
            }
            if (++idle >= idlePollsBeforeSaver) {
                hide_mouse(s.screen);
                run_screen_saver(s);
                show_mouse(s.screen);
                if (s.ending) break;
                // The saver has used the page, so a full redraw is requested before the wait goes
                // on.
                request_redraw(s.view);
                update_display(s);
                idle = 0;
            }
        }
        hide_mouse(s.screen);
        if (s.ending) break;
        // A resize alone goes back to be drawn; if a key is waiting too, it is handled first and
        // the next pass draws the new size.
        if (s.page.resizeCount != resizes && !key_waiting(s.screen)) continue;
        const int key = read_key(s.screen);
        if (key == noKey) {
            leave_program(s, platform::exhaustedInputReturnCode);
            break;
        }
        handle_key(s, key);
        // The key may have just switched to command-line mode, so the first command line is taken
        // at once.
        if (s.commandLineMode && !s.ending) {
            update_display(s);
            command_line(s);
        }
    }
}

void restore_screen(Session& s) {
    set_cursor_shape(s.screen, true, 6, 7);
    set_cursor(s.screen, 1, 1);
    clear_screen(s.screen);
}

// Bad options, an unopenable transcript and an unreadable key script return 2, and a terminal that
// cannot be opened returns -1, all before the session starts.
int run_program(Session& s, const std::vector<std::string>& args) {
    ProgramOptions o;
    std::string error;
    if (!parse_options(args, o, error)) {
        std::fprintf(stderr, "nuxa: %s\n%s", error.c_str(), usage_text().c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(usage_text().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("nuxa %s\n", std::string(programVersion).c_str());
        return 0;
    }
    // Closes the file on every return; the session only borrows the pointer.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> transcript(nullptr, std::fclose);
    if (!o.transcriptFile.empty()) {
        transcript.reset(std::fopen(o.transcriptFile.c_str(), "a"));
        if (!transcript) {
            std::fprintf(stderr, "nuxa: cannot open %s\n", o.transcriptFile.c_str());
            return 2;
        }
        s.screen.transcript = transcript.get();
    }
    std::unique_ptr<platform::InputSource> source, script;
    platform::CursesPresenter presenter;
    if (!o.headless) {
        std::string message;
        if (!platform::openCurses(presenter, message)) {
            std::fprintf(stderr, "nuxa: %s\n", message.c_str());
            return -1;
        }
        s.terminal = &presenter;
        // The page takes the terminal's size before start_program draws anything on it.
        int rows = 0, columns = 0;
        platform::terminalPageSize(presenter, rows, columns);
        platform::resizePage(s.page, rows, columns);
    }
    if (!o.keysFile.empty()) {
        platform::KeyScript keys;
        if (!platform::loadKeyScript(o.keysFile, keys, error)) {
            // The terminal is given back first, so that the error appears on the user's ordinary
            // screen.
            if (s.terminal) platform::closeCurses(presenter);
            std::fprintf(stderr, "nuxa: %s\n", error.c_str());
            return 2;
        }
        source = std::make_unique<platform::ScriptSource>(std::move(keys),
                                                          platform::screenshotTaker(s.page));
        // On a terminal the script is shown what it answers, as a user is.
        if (s.terminal) {
            // The presenting source works through a reference to the plain one, so script keeps
            // that alive while source takes its place.
            script = std::move(source);
            source = std::make_unique<platform::PresentedScriptSource>(*script, presenter, s.page);
        }
    } else if (s.terminal) {
        source = std::make_unique<platform::TerminalSource>(presenter, s.page);
    }
    // The session borrows the source, which this function owns. A headless run without a key
    // script has none, and the pointer is null.
    s.input.source = source.get();

    // Counts read from a file are checked against the limits and the matrix
    // turns a failed allocation into error 10 where it is made; whatever
    // else finds the memory used up (a limit set by ulimit -v) ends the run
    // the same way, the terminal given back, never with a crash.
    const core::Error memory = core::runWithinMemory([&] {
        if (start_program(s, o)) main_loop(s);
    });
    if (memory != core::Error::none) {
        // Replaces whatever result the interrupted run had, and turns the farewell on so that the
        // screen is restored and the closing text printed.
        s.lastMessage = std::string(core::errorText(memory, core::Flavour::editor));
        s.ending = true;
        s.exitCode = core::code(memory);
        s.farewell = true;
    }
    if (s.farewell) restore_screen(s);
    if (s.terminal) {
        // Shows the final page, cleared when there is a farewell, before curses closes; the
        // messages follow on stderr, where curses can no longer overwrite them.
        platform::present(presenter, s.page);
        platform::closeCurses(presenter);
    }
    std::fputs(s.leavingMessage.c_str(), stderr);
    if (s.farewell) std::fputs(farewell_text(s).c_str(), stderr);
    return s.exitCode;
}

}  // namespace nuxa
