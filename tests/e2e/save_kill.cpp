/*
 * Forks a program with its input taken from a file and its outputs discarded, then alternates
 * between checking whether it has ended and listing its folder for a name with the given prefix.
 * The first sighting starts the clock for the kill, while a separate limit counts from the start
 * of the run. Either way the child is reaped before the outcome is returned.
 */
#include "tests/e2e/save_kill.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>

namespace e2e {

// A folder that cannot be opened gives an empty list, and the names come in directory order,
// unsorted.
std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::string_view(e->d_name).starts_with(prefix)) names.emplace_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

SaveKillOutcome runAndKillDuringSave(const SaveKillRun& run) {
    using clock = std::chrono::steady_clock;
    SaveKillOutcome outcome;
    // This file lies in the watched folder, so a temporaryPrefix that matches ".answers" would
    // count as seen at once. The folder must be an absolute path, since the child opens this name
    // after its chdir.
    const std::string answers = run.folder + "/.answers";
    std::ofstream(answers, std::ios::binary) << run.standardInput;
    std::vector<std::string> args = {run.program};
    args.insert(args.end(), run.arguments.begin(), run.arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    // The child leaves by _exit, so the test's own exit handlers and buffered output are not run a
    // second time.
    if (child == 0) {
        if (::chdir(run.folder.c_str()) != 0) ::_exit(127);
        const int in = ::open(answers.c_str(), O_RDONLY);
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (in < 0 || devnull < 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (child < 0) return outcome;
    const auto start = clock::now();
    clock::time_point seen{};
    // The moment to kill comes from a watch on the folder, so the loop looks
    // again every 100 microseconds; it never waits for a fixed time.
    const timespec pollPause{0, 100'000};
    for (;;) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            outcome.ended = true;
            break;
        }
        const auto now = clock::now();
        // After the first sighting the folder is not listed again, so a later rename of the
        // temporary changes nothing. With killAfter at 0, the kill falls in this same pass.
        if (!outcome.sawTemporary && !namesStartingWith(run.folder, run.temporaryPrefix).empty()) {
            outcome.sawTemporary = true;
            seen = now;
        }
        // max() is ruled out first, because converting it to a finer clock unit for the comparison
        // would overflow.
        const bool due = outcome.sawTemporary &&
                         run.killAfter != std::chrono::microseconds::max() &&
                         now - seen >= run.killAfter;
        const bool late = now - start > std::chrono::seconds(run.timeoutSeconds);
        if (due || late) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            outcome.killed = true;
            // A planned kill sets both killed and ended; a kill by the timeout alone leaves ended
            // false.
            outcome.ended = due;
            break;
        }
        ::nanosleep(&pollPause, nullptr);
    }
    if (outcome.sawTemporary)
        outcome.saveToEnd =
            std::chrono::duration_cast<std::chrono::microseconds>(clock::now() - seen);
    ::unlink(answers.c_str());
    return outcome;
}

}  // namespace e2e
