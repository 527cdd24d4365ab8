#pragma once
// The screen as the command handlers and the keys reach it: the report hooks
// wired to the screen's text window and message row (or to the console in a
// batch run), waiting for Enter, and the text mode an outside program runs
// in.

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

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

// The screen is up and no batch runs: reports page and questions are asked.
bool screenShown(const Session& s);

// Runs `job` on a thread of its own; on the screen, shows `progress` (given
// the seconds so far, and whether Esc has asked the job to stop) on the
// message row every tenth of a second, and sets the job's stop on Esc. In a
// batch run the job runs on this thread. Returns the seconds it took.
double runWatched(Session& s, const std::function<void(const std::atomic<bool>& stop)>& job,
                  const std::function<std::string(double seconds, bool stopping)>& progress);

// Waits for Enter: a key on the screen, a line of standard input before it
// is up or in a batch run.
void waitForEnter(Session& s);
// Gives the terminal back to text mode while `run` runs an outside program,
// then sets the graphics mode in force again.
void outsideTextMode(Session& s, const std::function<void()>& run);

}  // namespace arbrix
