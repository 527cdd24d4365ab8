#pragma once
// What the command handlers and the keys share: the report hooks wired to
// the screen (or to the console in a batch run), the refresh after a change
// of the tree's shape, the trust of the command being run, and the pointer
// actions of the tree screen.

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "arbrix/reports/report_context.h"
#include "arbrix/reports/report_io.h"
#include "arbrix/session/session.h"

namespace arbrix {

// The hooks of the reports: the screen's text window and message row, or
// standard output and input in a batch run.
ReportIo reportIo(Session& s);
// Runs `run` with a context over the session and its hooks; the screen is
// drawn afresh afterwards.
void withReports(Session& s,
                 const std::function<void(const ReportContext& rc, const ReportIo& io)>& run);

// The reports and analyses read the current tree's assignment: nothing to
// report on before a matrix is held.
bool haveMatrix(const Session& s);
// The screen is up and no batch runs: reports page and questions are asked.
bool screenShown(const Session& s);
// A command's value without blanks around it (nor a line end's return).
std::string trimmed(std::string_view text);
// The first word of a value and the rest after it, both trimmed.
std::pair<std::string, std::string> firstWord(std::string_view value);

// Runs `job` on a thread of its own; on the screen, shows `progress` (given
// the seconds so far, and whether Esc has asked the job to stop) on the
// message row every tenth of a second, and sets the job's stop on Esc. In a
// batch run the job runs on this thread. Returns the seconds it took.
double runWatched(Session& s, const std::function<void(const std::atomic<bool>& stop)>& job,
                  const std::function<std::string(double seconds, bool stopping)>& progress);

// After a change of the tree's shape: laid out, optimised and placed afresh,
// the highlight back on the root.
void takeNewShape(Session& s);
// Rows placed again after a change of the child order or of the states.
void placeRowsAgain(Session& s);

// True while the command being run comes from a data file (its "$" blocks,
// its own settings file, a file read by READ) or a macro it named.
bool fromDataFile(const Session& s);
// The one trust query (see core/command_trust.h): the dispatcher asks it
// for every command that dataFileTrust refuses, and a command that runs but
// may not write from a data file asks it before its writing form. True when
// the command came from a data file: the refusal naming `command` is shown
// with the bell, and the caller does nothing and returns 0 (a refusal is not
// an unknown command; start-up goes on).
bool refusedFromDataFile(Session& s, std::string_view command);
// A refusal's message, with the bell; a batch run ends with batchRefusedCode.
void showRefusal(Session& s, std::string_view message);

// Waits for Enter: a key on the screen, a line of standard input before it
// is up or in a batch run.
void waitForEnter(Session& s);
// Gives the terminal back to text mode while `run` runs an outside program,
// then sets the graphics mode in force again.
void outsideTextMode(Session& s, const std::function<void()>& run);

// The pointer modes and the mode line.
void toggleMode(Session& s, PointerMode mode);
void drawModeLine(Session& s);
// Reads one typed line and runs it; -1 when the program is to end.
int runCommandLine(Session& s);

// The node under the pointer by the magnet's rule, the box snapping to it;
// -1 when none is in reach.
int pickNodeUnderPointer(Session& s);
// What a button (kind 1 or 2, or the driver's button word) or the "+" key
// (kind 4) does at a screen position: on a node within SLOP, by the pointer
// mode; below the drawing, on the mode word there.
void pointerAction(Session& s, int x, int y, int kind);
// The pointer's centre as a screen position, where Ins, Del and "+" act.
void pointerActionAtPointer(Session& s, int kind);

// The mouse is used when a driver answered and RODENT is on.
bool mouseInUse(const Session& s);
// One look at the mouse: a move takes the box along, a press acts once the
// buttons are up again. True when a press was acted on.
bool pollMouse(Session& s);
// One reading of the stick and its buttons, when JOY is on. True when a
// button was acted on.
bool pollJoystick(Session& s);
// The interactive calibration run when JOY is set on: 1 calibrated, 0 when
// the stick hardly moved and JOY went off again.
int calibrateJoystick(Session& s);

// The move of sourceNode onto destinationNode's branch, prompting for
// whichever is unset; false, with the bell, when refused.
bool moveWithPrompts(Session& s);
// Shows node numbers for a prompt that asks for one.
void showNumbersForPrompt(Session& s);
// A typed node number: "c" is the current node, empty is none (-1).
int nodeAnswer(Session& s, std::string_view answer);

}  // namespace arbrix
