/*
 * Runs a program to its end with its standard streams on pipes, and gives tests a throwaway folder
 * to run it in. runProgram makes the pipes, starts the child, then feeds its input and gathers
 * both outputs in one poll loop under a single deadline, and last collects the exit status. A test
 * can write files through TempFolder, pass its path as the working directory and read the results
 * back before the folder goes away with the object.
 */
#include "tests/e2e/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

extern char** environ;

namespace e2e {

namespace {

// An end still at -1 was never opened, so this also serves when only some of the pipes could be
// made.
void closePipe(int fds[2]) {
    if (fds[0] >= 0) close(fds[0]);
    if (fds[1] >= 0) close(fds[1]);
}

}  // namespace

RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const RunOptions& options) {
    RunResult result;
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    // Close-on-exec, so that a program started by another thread at the same
    // time holds none of these pipes open.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        closePipe(in), closePipe(out), closePipe(err);
        return result;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // Actions run in the order added, so the copies on 0, 1 and 2 exist before the originals are
    // closed.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    if (!options.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());

    std::vector<std::string> env;
    // A variable given in the options takes the place of the test's own.
    const auto given = [&options](std::string_view entry) {
        // The name keeps its equals sign, so a given PATH=x replaces PATH but leaves a variable
        // such as PATHS alone.
        const std::string_view name = entry.substr(0, entry.find('=') + 1);
        for (const auto& e : options.environment)
            if (std::string_view(e).starts_with(name)) return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!given(*e)) env.emplace_back(*e);
    for (const auto& e : options.environment) env.push_back(e);
    // Pointers are taken only once env is complete: a later push_back could move the strings and
    // leave them dangling.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies. If the write ends stayed open here, the reads below would
    // never meet end of file.
    close(in[0]), close(out[1]), close(err[1]);
    if (spawned != 0) {
        close(in[1]), close(out[0]), close(err[0]);
        result.err = std::string("cannot start ") + program + ": " + std::strerror(spawned);
        return result;
    }

    // Standard input is written while the outputs are read, so that neither
    // side can block the other on a full pipe.
    signal(SIGPIPE, SIG_IGN);
    std::size_t inputWritten = 0;
    int inFd = in[1];
    // With nothing to send, closing at once lets the child see end of file. The -1 makes poll skip
    // the entry.
    if (options.standardInput.empty())
        close(inFd), inFd = -1;
    else
        fcntl(inFd, F_SETFL, O_NONBLOCK);

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    int open = 2;
    char buffer[65536];
    while (open > 0 || inFd >= 0) {
        pollfd fds[3] = {
            {out[0], POLLIN,  0},
            {err[0], POLLIN,  0},
            {inFd,   POLLOUT, 0}
        };
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The deadline covers the whole run and does not start again with new output. A child
        // killed here is still collected below, normally with code 137, which is 128 + 9.
        if (left.count() <= 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 3, static_cast<int>(left.count())) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // A hangup is read too, since output may still wait in the pipe; the end shows as a
            // read of 0.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                (i == 0 ? out[0] : err[0]) = -1;
                --open;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            }
        }
        if (inFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(inFd, options.standardInput.data() + inputWritten,
                                    options.standardInput.size() - inputWritten);
            // A pipe may take only part of the text: if 65536 of 100000 bytes go through, the next
            // write starts at 65536.
            if (n > 0) inputWritten += static_cast<std::size_t>(n);
            if (n < 0 || inputWritten == options.standardInput.size()) close(inFd), inFd = -1;
        }
    }
    if (inFd >= 0) close(inFd);
    if (out[0] >= 0) close(out[0]);
    if (err[0] >= 0) close(err[0]);

    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        result.returnCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.returnCode = 128 + WTERMSIG(status);
    return result;
}

// mkdtemp fills in the X letters in place. If it fails, path stays empty and the destructor
// removes nothing.
TempFolder::TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/e2e-XXXXXX";
    if (mkdtemp(pattern.data())) path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error code form keeps a failed removal from throwing out of the destructor.
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

void TempFolder::write(const std::string& name, const std::string& text) const {
    std::ofstream(file(name), std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string; exists tells the two apart.
std::string TempFolder::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TempFolder::exists(const std::string& name) const {
    std::error_code ec;
    return std::filesystem::exists(file(name), ec);
}

// Tries the folders of PATH in order. An empty entry stands for the current folder, so /a::/b
// looks in /a, then in ., then in /b.
bool programOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string_view rest = path;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        const std::string candidate =
            (dir.empty() ? std::string(".") : std::string(dir)) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

}  // namespace e2e
