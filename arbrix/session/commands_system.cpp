// The commands that start the shell or another program. They run only from
// the keyboard and the user's own settings files: from a data file the
// dispatcher refuses them (dataFileTrust), and nothing runs.

#include <string>

#include "arbrix/session/command_handlers.h"
#include "arbrix/session/screen_hooks.h"
#include "platform/system/processes.h"

namespace arbrix {

namespace {

void runShell(Session& s, const std::string& line) {
    outsideTextMode(s, [&] {
        (void)platform::runShellLine(line);
        waitForEnter(s);
    });
}

}  // namespace

int cmd_DIR(Session& s, std::string_view value) {
    runShell(s, "ls -C " + std::string(value));
    return 0;
}

int cmd_DOS(Session& s, std::string_view value) {
    runShell(s, std::string(value));
    return 0;
}

int cmd_SS(Session& s, std::string_view value) {
    const std::string program =
        s.settings.henpath.empty() ? core::defaultSearchProgram : s.settings.henpath;
    outsideTextMode(s, [&] {
        // The program is told its own name, wherever HENPATH has it.
        if (platform::runChild(program, "ss", std::string(value)) == platform::notStarted) {
            consoleWrite(s, "CANNOT START " + program + "\n");
            waitForEnter(s);
        }
    });
    return 0;
}

}  // namespace arbrix
