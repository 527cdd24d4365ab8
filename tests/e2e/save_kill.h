#pragma once
// Kills a program in the middle of a save, for the fault-injection tests:
// the program runs in its folder until the temporary of its save shows up
// there, then for a chosen time more, and is then killed with SIGKILL.

#include <chrono>
#include <string>
#include <vector>

namespace e2e {

struct SaveKillRun {
    std::string folder;
    std::string program;
    std::vector<std::string> arguments;
    std::string standardInput;    // the answers, from a file
    std::string temporaryPrefix;  // the name the save's temporary begins with
    std::chrono::microseconds killAfter = std::chrono::microseconds::max();  // max: never
    int timeoutSeconds = 120;
};

struct SaveKillOutcome {
    bool sawTemporary = false;
    bool killed = false;  // killed before it ended by itself
    bool ended = false;   // ended (by itself or killed) before the timeout
    // From the temporary first seen to the end of the program.
    std::chrono::microseconds saveToEnd{0};
};

SaveKillOutcome runAndKillDuringSave(const SaveKillRun& run);

// The names in a folder that begin with `prefix`.
std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix);

}  // namespace e2e
