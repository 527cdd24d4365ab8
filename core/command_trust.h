#pragma once
// Whose commands are being run, and what a data file may run. Commands come
// from the keyboard, from the user's own settings files and the macro files
// they name, and from data files: the command text and "$" blocks of a data
// file (opened at start, by File Open, by READ, or named as a tree file on
// the command line), the data file's own settings file, and any macro or key
// macro such a file defined. A data file is anybody's, so its commands may
// only do what a data file is for: set the matrix, codes, weights, names,
// trees, outgroup and groups, and the settings that change what is shown or
// analysed. Everything else is refused from it, by default.
//
// Each program keeps one table over every row of its command table,
// `dataFileTrust`, and a static_assert beside the command table fails the
// build while a row has no entry: a new command is placed on one side when
// it is added. The dispatcher asks the table before it runs a row, so a
// handler never has to remember. The keys of the settings table (integers,
// reals, colours) all change what is shown or analysed; the values beside it
// that name a program, its arguments, a folder or a printer are commands of
// the table and stand there.
//
// The rule for whoever reads commands from somewhere: hold a DataFileScope
// while the commands of a data file run (the reader's command hooks do, so
// every way of reading a data file is covered), and record fromDataFile()
// in a macro or key macro when it is defined, so that it later runs inside a
// DataFileScope of its own whoever invokes it. A macro the user defined runs
// with the trust of whatever invoked it, so it needs no scope. The
// operations that start a program, which menu items reach as well as
// commands, ask the program's refusedFromDataFile themselves too.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace core {

struct CommandTrust {
    int dataFileDepth = 0;  // > 0 while a data file's commands run (scopes nest)
};

inline bool fromDataFile(const CommandTrust& trust) {
    return trust.dataFileDepth > 0;
}

// What one command may do when a data file runs it.
enum class FromDataFile {
    runs,     // what a data file is for
    refused,  // writes, prints, starts, redirects, reports, ends or undoes
    // Runs, but its forms that write a file are refused inside the handler
    // (XSTEPS W sets weights; XSTEPS name.csv writes a table).
    runsButWritesNothing,
};

struct TrustEntry {
    std::string_view command;  // a command table's key, as the row spells it
    FromDataFile fromDataFile;
};

// The entry of a command table's key; refused for a key the table lacks
// (none does: the static_assert beside each command table sees to that).
constexpr FromDataFile trustOf(std::span<const TrustEntry> table, std::string_view command) {
    for (const TrustEntry& entry : table)
        if (entry.command == command) return entry.fromDataFile;
    return FromDataFile::refused;
}

// True when every row of `rows` has exactly one entry in `table`.
template <typename Row, std::size_t N>
constexpr bool placesEveryRow(std::span<const TrustEntry> table, const Row (&rows)[N]) {
    for (const Row& row : rows) {
        int entries = 0;
        for (const TrustEntry& entry : table) entries += entry.command == row.key ? 1 : 0;
        if (entries != 1) return false;
    }
    return true;
}

// The refusal of a command that came from a data file.
inline std::string refusalMessage(std::string_view command) {
    return "COMMAND: " + std::string(command) + " REFUSED: IT CAME FROM A DATA FILE";
}

// A macro a data file defines under a name the user types for something
// else: the definition is refused, or the typed command would run the file.
inline std::string macroNameRefusal(std::string_view name, bool takenByMacro) {
    return "MACRO " + std::string(name) + " REFUSED: A " + (takenByMacro ? "MACRO" : "COMMAND") +
           " HAS THAT NAME";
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
