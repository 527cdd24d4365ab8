#pragma once
// Everything one run of the editor owns: the matrix, the settings, the view
// of the grid, the menus, the values its commands set, and the state of the
// run (starting or interactive, ending and with which code).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_trust.h"
#include "core/data_matrix.h"
#include "core/reader/reader.h"
#include "core/settings.h"
#include "core/soft_fonts.h"
#include "nuxa/edit/deletion.h"
#include "nuxa/edit/grid_view.h"
#include "nuxa/edit/undo.h"
#include "nuxa/screen/text_screen.h"
#include "nuxa/session/menu.h"
#include "nuxa/utils/colour_dialog.h"
#include "nuxa/utils/macros.h"
#include "platform/input/input.h"
#include "platform/textpage/curses_presenter.h"
#include "platform/textpage/text_page.h"

namespace nuxa {

inline constexpr std::string_view programVersion = "0.85 [32 bit]";

struct Session {
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    core::DataMatrix matrix;
    RememberedCounts remembered;  // the counts before the last deletions
    UndoHistory history;          // the matrix's changes, to undo and redo
    core::Settings settings;
    core::Reader reader;
    GridView view;
    MenuSet menus;
    platform::Input input;
    platform::TextPage page;
    bool commandLineMode = false;  // the main loop reads commands instead of keys
    TextScreen screen{page, input, commandLineMode};
    platform::CursesPresenter* terminal = nullptr;  // none when headless

    std::string dataFileName;
    bool interactive = false;  // off while starting: errors end the program
    bool matrixPresent = false;

    // Values of the commands. The Hennig86 path and the printer
    // initialisation live in the settings, which write them back.
    std::string treeProgramPath = "arbrix";  // PATHC
    std::string henargs;
    std::string editorDirectory;      // NUXADIR
    std::string temporaryDirectory;   // TEMP
    std::string printFile;            // PFILE
    std::string caption;              // CAPTION
    std::string lastMessage = "XXX";  // shown in the farewell
    std::string lastLocation;         // the line after it: where a reading error happened
    int seed = 0;
    int prefixChar = 179, suffixChar = 179;  // drawn left and right of the current column
    int inter = 0, gap = 0;                  // cell groups of the matrix writer
    char unknownSymbol = '?', uncertainSymbol = '-', polymorphicSymbol = '*';
    std::vector<CommandMacro> macros;          // up to 10
    std::vector<KeyMacro> keyMacros;           // up to 5, the KEYMACROS items
    ColourRole colourRole = ColourRole::text;  // where the colour dialog starts
    core::SoftFontRegister softFonts;          // REGFONT: the editor registers, never downloads

    core::CommandTrust trust;  // whose commands run now: refused_from_data_file asks it
    bool ending = false;       // leave_program was called: every loop unwinds
    int exitCode = 0;
    bool farewell = true;  // off for the ends that leave at once (non-data, video mode)
    // Why a start failed, for the error stream once the terminal is given
    // back: text written while the editor holds the terminal is wiped with it.
    std::string leavingMessage;
    // The last status-line message: drawn again over the grid by the next
    // screen update, so it stays in sight until the next key.
    std::string statusMessage;
    int statusRows = 1;  // rows the message drawn last took, the status line's included
    // What the last read or save of the whole matrix held (unsaved_edits.h).
    std::uint64_t savedFingerprint = 0;
    // The page size (by its resize count) the label width was fitted to; -1
    // fits it again at the next screen update, as after a new matrix.
    int labelsFittedTo = -1;
};

// Defaults of a run, before anything is read.
void reset_session(Session& s);

// The one way out: records the code; the loops unwind and the farewell is
// written when the run ends.
void leave_program(Session& s, int code);

// The farewell on the error stream for the code.
std::string farewell_text(const Session& s);

// The data file's own settings file: everything from the first "." becomes
// ".nux"; without a "." it is appended.
std::string settings_file_name(std::string_view dataFileName);

}  // namespace nuxa
