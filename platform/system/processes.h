#pragma once
// Running other programs. Only the DIR and DOS commands from a trusted
// source go through the shell; every other program is started directly
// with an argument vector, so no name the program handles is ever read as
// shell text.

#include <string>
#include <vector>

namespace platform {

constexpr int notStarted = -1;

// How a started program ended: for a message that says why it did not do
// its work.
struct ChildEnd {
    int status = notStarted;  // as runChild returns it
    int startError = 0;       // the errno of a start that failed; 0 once started
    int signal = 0;           // the signal that ended it; 0 when it exited
};

// Runs `line` with /bin/sh -c and waits; the shell's exit status, or
// notStarted. Output already written by the program is flushed first.
int runShellLine(const std::string& line);

// Starts `program` (found on PATH unless it names a path) with the one
// argument `argument` and waits for it; its exit status (128 + the signal
// that ended it), or notStarted when it cannot be started.
int runChild(const std::string& program, const std::string& argument);
// The same, with `name` as the program's own name (its argv[0]) whatever
// path it was found at, as programs expect when started by name.
int runChild(const std::string& program, const std::string& name, const std::string& argument);
// The same with no argument at all: the vector is only {name}.
int runChildWithoutArgument(const std::string& program, const std::string& name);
// The same with several arguments, each its own word.
int runChildWithArguments(const std::string& program, const std::string& name,
                          const std::vector<std::string>& arguments);

// Starts `program` (found on PATH unless it names a path) with the argument
// vector `words` (its own name first) and waits.
ChildEnd runChildProgram(const std::string& program, const std::vector<std::string>& words);

// The path of `program` on PATH (or `program` itself when it names a path
// and is executable); empty when none.
std::string findProgram(const std::string& program);

// The folder of the running program's own file; empty when it cannot be told.
std::string ownProgramFolder();

// The path of `program` when named without a folder: first in each of
// `folders` (a relative one taken from the running program's own folder,
// so "." is beside it), then on PATH. A name with a folder in it is taken
// as it stands, when executable. Empty when none of them holds it.
std::string findProgramBeside(const std::string& program, const std::vector<std::string>& folders);

}  // namespace platform
