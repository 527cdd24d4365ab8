#pragma once
// The one line syntax of every command source (settings files, the command
// blocks of data files, macro files, typed lines): commands «KEY value;»,
// several to a line. The parser only splits; what a key means is decided by
// the program's dispatcher, handed in as a hook.

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace core {

struct CommandHooks {
    // The program's dispatcher: 0 normally; a non-zero result stops the
    // settings file or text being parsed.
    std::function<int(std::string_view key, std::string_view value)> dispatch;
    // A settings-file line that begins with "{": a character-names entry.
    std::function<void(std::string_view entry)> cnamesEntry;
    // A value that begins with "[", "]", "+" or "/" is shown on the message
    // line, and the program waits for Enter before the command runs.
    std::function<void(std::string_view text)> showAndWaitEnter;
    // Console output of the settings-file parser.
    std::function<void(std::string_view text)> console;
};

// Where a command's key ends: at the first blank, "=", "[", "]", "+" or "/",
// or at its end. The typed command line uses it to find its value.
std::size_t keyEnd(std::string_view command);

// A line typed at a command line, ended as a settings-file command ends: a
// ";" at its end (written as in a settings file) and the blanks around it
// are no part of the command, so «TSAVE w.nwk;» names the file "w.nwk".
// A line whose first word is one of `verbatim` (a table key and the letters
// it is matched by) keeps its ";": its text goes to another program as
// typed, a search program's «bb*;» or a shell's «\;».
struct TableKey {
    std::string_view key;
    int matchLength;
};
std::string_view typedCommand(std::string_view line, std::span<const TableKey> verbatim = {});

// Splits one line into commands at ";" and dispatches each with a non-empty
// key. A line beginning with "#" is a comment; text after the last ";" is
// ignored. Returns the result of the last dispatched command (0 if none).
[[nodiscard]] int parseCommandLine(std::string_view line, const CommandHooks& hooks);

struct SettingsParse {
    bool opened = false;  // a settings file that cannot be opened is skipped silently
    int result = 0;       // the non-zero line result that stopped the parse, or 0
};

// Announces itself on the console, then runs every line of the file: lines
// beginning with "{" go to the cnames hook, the others to parseCommandLine.
// A non-zero line result skips the rest of the file.
[[nodiscard]] SettingsParse parseSettingsFile(const std::string& path, const CommandHooks& hooks);
// The same for a text in memory (a command block of a data file).
[[nodiscard]] SettingsParse parseSettingsText(std::string_view text, const CommandHooks& hooks);

// The first step of both dispatchers: leading blanks of key and value
// skipped, the first 30 characters of the key upper-cased (the value keeps
// its case). False for an empty key, for which the dispatcher returns -2.
struct PreparedCommand {
    std::string key;         // a copy, upper-cased
    std::string_view value;  // a view into the value handed in
};
[[nodiscard]] bool prepareCommand(std::string_view key, std::string_view value,
                                  PreparedCommand& out);
constexpr int emptyKeyResult = -2;

// The one keyword-matching rule of every table: the key's first n characters
// equal the table key's first n. A key shorter than n never matches, unless
// the table key is as short and the two are equal (the keys compared in full).
bool keyMatches(std::string_view key, std::string_view tableKey, int n);

}  // namespace core
