#pragma once
// Whose commands are being run. Commands come from the keyboard, from the
// user's own settings files and the macro files they name, and from data
// files: the command text and "$" blocks of a data file (opened at start, by
// File Open, by READ, or named as a tree file on the command line), the data
// file's own settings file, and any macro or key macro such a file defined.
// A data file is anybody's, so its commands may set and show things but
// never start a program or the shell.
//
// Both programs keep one CommandTrust in their session and decide through it
// alone. The rule for whoever writes a command or menu item that starts a
// program or the shell (DOS, DIR, SS, ARBRIX, DOWNLOAD, the soft-font copy,
// a submission):
//
//     if (refusedFromDataFile(s, "SS")) return 0;   // the program's one query
//
// as its first line, before anything is written or started. The query shows
// the refusal naming the command; the caller returns as if done, since a
// refusal is not an unknown command and the run goes on.
//
// The rule for whoever reads commands from somewhere: hold a DataFileScope
// while the commands of a data file run (the reader's command hooks do, so
// every way of reading a data file is covered), and record fromDataFile()
// in a macro or key macro when it is defined, so that it later runs inside a
// DataFileScope of its own whoever invokes it. A macro the user defined runs
// with the trust of whatever invoked it, so it needs no scope.

#include <string>
#include <string_view>

namespace core {

struct CommandTrust {
    int dataFileDepth = 0;  // > 0 while a data file's commands run (scopes nest)
};

inline bool fromDataFile(const CommandTrust& trust) {
    return trust.dataFileDepth > 0;
}

// The refusal of a command that would start a program or the shell.
inline std::string refusalMessage(std::string_view command) {
    return "COMMAND: " + std::string(command) + " REFUSED: IT CAME FROM A DATA FILE";
}

// While it lives, the commands run count as a data file's. With `active`
// false it changes nothing (a macro the user defined).
class DataFileScope {
public:
    explicit DataFileScope(CommandTrust& trust, bool active = true)
        : trust_(trust), active_(active) {
        if (active_) ++trust_.dataFileDepth;
    }
    ~DataFileScope() {
        if (active_) --trust_.dataFileDepth;
    }
    DataFileScope(const DataFileScope&) = delete;
    DataFileScope& operator=(const DataFileScope&) = delete;

private:
    CommandTrust& trust_;
    bool active_;
};

}  // namespace core
