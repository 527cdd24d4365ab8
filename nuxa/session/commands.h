#pragma once
// The editor's command interpreter: every typed or stored command, from the
// settings files, the command text of a data file, macro files and the
// command line, is one key and its value run here.

#include <string_view>
#include <vector>

#include "core/command_parser.h"
#include "nuxa/session/session.h"

namespace nuxa {

// 0 normally, -2 for an empty key; non-zero once the program is ending, so
// that the file being read stops there.
int interpret(Session& s, std::string_view key, std::string_view value);

// The keys of every command the interpreter knows, in its table's order.
std::vector<std::string_view> command_names();
// True when `key` (upper-cased) would run a command of the table or set a
// setting.
bool command_takes_key(std::string_view key);

// The parser hooks that hand each command of a line or file to interpret.
core::CommandHooks command_hooks(Session& s);

// The one trust query (see core/command_trust.h): the interpreter asks it
// for every command that dataFileTrust refuses, and the operations that
// start a program (the submissions, SS, ARBRIX), which menu items reach
// too, ask it first. True when the command came from a data file: the
// refusal naming `command` is posted with the bell (on the console while
// starting), and the caller does nothing and returns 0 (a refusal is not an
// unknown command; start-up goes on).
bool refused_from_data_file(Session& s, std::string_view command);
// A refusal's message, posted with the bell (on the console while starting).
void show_refusal(Session& s, const std::string& message);

// Runs a settings or macro file; false when it does not open.
bool run_settings_file(Session& s, const std::string& path);

// A typed line as the command line hands it on: the whole line is the key;
// the value is the text from its first blank, "=", "[", "]", "+" or "/" on.
std::string_view typed_command_value(std::string_view line);

}  // namespace nuxa
