#pragma once
// The one Session of a run of the tree program: what the run owns, from the
// settings and the matrix to the screen and the keyboard. main makes it and
// hands it down by reference.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "arbrix/display/display.h"
#include "arbrix/tree/edit_history.h"
#include "arbrix/tree/parallel.h"
#include "arbrix/tree/tree_model.h"
#include "core/command_parser.h"
#include "core/command_trust.h"
#include "core/data_matrix.h"
#include "core/reader/reader.h"
#include "core/settings.h"
#include "core/soft_fonts.h"
#include "platform/graphics/graphics.h"
#include "platform/input/input.h"
#include "platform/system/clock.h"

#include "platform/terminal/terminal_probe.h"

namespace platform {
class SdlScreen;
class TerminalScreen;
}  // namespace platform

namespace arbrix {

constexpr const char* programVersion = "1.2";

// The options of the command line; the data file name is the first word
// that is not an option.
struct Options {
    std::string dataFile;
    bool dataFileGiven = false;
    bool headless = false;
    // --graphics: where the tree screen goes when there is no window, or
    // instead of it.
    platform::GraphicsChoice graphics = platform::GraphicsChoice::automatic;
    std::string keysFile;
    std::string transcriptFile;
    std::string batchFile;  // command lines run after start-up, headless
    int threads = 0;        // --threads: the optimiser's threads; 0 = the machine's cores
    bool help = false;
    bool version = false;
    std::string treeFile;  // a second name: a file whose trees are read after the data file
    core::ReadChoice dialect = core::ReadChoice::byName;
    core::ReadChoice nonadditive = core::ReadChoice::byName;
};

// How the run ends, once something asked for it. Everything that ends the
// program sets this and returns a non-zero result up to the loop or start-up,
// which then leave through exitProgram.
struct Ending {
    bool requested = false;
    int code = 0;
    bool farewell = true;  // NON-DATA in a matrix row ends without it
};

// A user-defined macro: typing its name runs its file as a settings file.
struct Macro {
    std::string name;  // upper case
    std::string file;
    bool running = false;
    bool definedByDataFile = false;  // runs with a data file's trust, whoever calls it
};

// The pointer modes of the tree screen: what a button does on a node. At
// most one is lit; the character mode (-X-) is the display's own switch.
enum class PointerMode { none, mov, col, sel, frc, lst };

// A batch run's return code when one of its lines did not do what it says;
// the first such line decides.
constexpr int batchNotUnderstoodCode = 40;
constexpr int batchRefusedCode = 41;
constexpr int batchFailedCode = 42;

struct Session {
    Options options;
    std::string dataFileName;
    bool treesRead = false;    // the data file stored a tree
    bool running = false;      // clear while starting: errors end the program then
    std::string lastMessage;   // the text of the farewell's return-code line
    std::string lastLocation;  // the line after it: where a reading error happened
    std::string startNotice;   // a reader's notice while starting, for the message row
    std::string heldMessage;   // kept on the message row instead of the mode line until a key
    std::string
        terminalNotice;  // what the terminal presenter wants the user told (tmux passthrough)
    platform::ClockReading startTime;  // the date of the run
    Ending ending;

    core::Settings settings;
    core::DataMatrix matrix;
    core::Reader reader;
    WorkerPool workers;  // the threads of the optimiser and the node table (--threads)
    TreeModel model;     // optimises on `workers`

    Display display;
    platform::Graphics graphics;
    platform::Input input;
    std::unique_ptr<platform::InputSource> script;       // --keys
    std::unique_ptr<platform::InputSource> source;       // what input.source points at
    std::unique_ptr<platform::SdlScreen> window;         // none when headless
    std::unique_ptr<platform::TerminalScreen> terminal;  // the screen drawn in the terminal

    EditHistory history;  // undo and redo of the shape and the codes
    std::vector<Macro> macros;
    bool commandLineMode = false;
    int commandColumn = 1;  // on the message row, where the typed command line goes on
    int messagesShown = 0;  // messages and bells so far: a typed line that added none says DONE
    PointerMode pointerMode = PointerMode::none;
    std::string printFile = "prn";
    std::string caption;           // printed with the tree
    core::SoftFontRegister fonts;  // REGFONT
    core::CommandTrust trust;      // whose commands run now: refusedFromDataFile asks it
    int batchFailure = 0;          // the batch code of the first line that went wrong, else 0
    // The farewell of a batch run that went wrong repeats what its first
    // failed line said: the message shown before the line's first bell, or
    // else its last message.
    std::string batchFailureMessage;
    std::string batchLineShown;               // the line being run: its last message
    std::string batchLineBellShown;           // and the message before its first bell
    bool inTextMode = false;                  // the screen is put away while another program runs
    bool joystickCalibrationPending = false;  // JOY set on before the screen was up

    std::FILE* transcript = nullptr;  // --transcript
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    std::FILE* err = stderr;

    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

// The parts of the session a redraw reads.
Scene sceneOf(Session& s);

// Runs the whole program: start-up, the main loop and the exit routine.
// Returns the process's return code.
int runProgram(Session& s, int argc, char** argv);

// Text on the console (before the screen is up, after it is gone, and while
// it is put away for another program); the transcript gets it too. While the
// graphics screen is up the text goes to the transcript alone, never to the
// terminal under the window.
void consoleWrite(Session& s, std::string_view text);

// Marks the run as ending with `code`; the first request wins.
void requestExit(Session& s, int code, bool farewell = true);
// The input ended while the program waited: 99 for a used-up key script, 0
// when the user closed the window (as if leaving with q and y).
void endForLostInput(Session& s);
// The one way out: the screen back to text, the farewell, the code.
int exitProgram(Session& s);

// One command from any source. 0 normally, -2 for an empty key, -1 when the
// program is to end.
int dispatchCommand(Session& s, std::string_view key, std::string_view value);
// The parser hooks that run every command source through the dispatcher.
core::CommandHooks commandHooks(Session& s);
// True when `name` (upper-cased), typed or read as a key, would run a
// command of the table or set a setting.
bool commandTakesName(std::string_view name);

// Start-up in its fixed order; false when the run already ends.
bool startProgram(Session& s);
// Draw, wait for one key, act, until the user leaves.
void mainLoop(Session& s);
// After the window or the terminal was resized: the mode of its own size
// is set again at the new size and the tree laid out afresh.
void followScreenRoom(Session& s);
// Instead of the main loop: every line of the batch file as a typed command
// line, then the exit routine.
void runBatch(Session& s);
// A typed line without the ";" it may end with as in a settings file
// (SS and DOS keep it).
std::string_view typedCommandOf(std::string_view line);
// One typed command line: the whole line is the key, the text from its
// first blank, "=", "[", "]", "+" or "/" on the value.
int runTypedLine(Session& s, std::string_view line);

// The keys of the tree screen: -1 ends the program, else 0.
int handleKey(Session& s, int key);
// Waits for one key and acts on it; non-zero ends the program.
int waitKey(Session& s);

// A prompt on the message row in CCOM and the line typed after it in CTEXT;
// no value when the input is used up (the run then ends with 99).
std::optional<std::string> promptLine(Session& s, std::string_view prompt);
void showSessionMessage(Session& s, std::string_view text);
// A message that the next redraw must not overwrite: it stays on the message
// row in place of the mode line until the next key is read.
void holdMessage(Session& s, std::string_view text);
// The bell goes with every failure a command reports ("NOT", a file not
// read, nothing selected ...), so in a batch run it marks the line failed.
void ringBell(Session& s);
// Records a batch line that did not do what it says; the first one counts.
void noteBatchFailure(Session& s, int code);

}  // namespace arbrix
