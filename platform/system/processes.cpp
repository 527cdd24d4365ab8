/*
 * Runs other programs to their end and finds out where a program lies. The run functions share one
 * helper, which spawns the child with this process's environment, waits for it and records its
 * exit status, its signal or the error that kept it from starting; those returning an int pass on
 * the status alone. They differ in how they build the argument list and in whether PATH is
 * searched. The program lookups start nothing: they give back a path that passed an execute check,
 * or an empty string.
 */
#include "platform/system/processes.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

extern char** environ;

namespace platform {
namespace {

ChildEnd spawnAndWait(const char* path, std::vector<std::string> arguments, bool searchPath) {
    // Buffered output is written out first, so that it appears ahead of what the child prints.
    std::fflush(nullptr);
    std::vector<char*> argv;
    // The pointers lead into `arguments`, which is taken by value to have writable strings that
    // last through the spawn call.
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    ChildEnd end;
    pid_t pid = 0;
    // The start reports a failed exec too (the child is made by vfork), so
    // a program that cannot run is told apart from one that ran and failed.
    end.startError = searchPath ? posix_spawnp(&pid, path, nullptr, nullptr, argv.data(), environ)
                                : posix_spawn(&pid, path, nullptr, nullptr, argv.data(), environ);
    if (end.startError != 0) return end;
    int status = 0;
    // A signal handled by this process can interrupt the wait; it is then taken up again, so that
    // the child's status is still collected.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return end;
    }
    if (WIFEXITED(status)) {
        // A shell or spawn that found no program to run exits with 127.
        end.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.signal = WTERMSIG(status);
        // The shell's convention: a child ended by signal 9 reports 137.
        end.status = 128 + end.signal;
    }
    return end;
}

}  // namespace

int runShellLine(const std::string& line) {
    // The line travels as a single argument, so its quotes, pipes and redirections are left to the
    // shell.
    return spawnAndWait("/bin/sh", {"sh", "-c", line}, false).status;
}

int runChild(const std::string& program, const std::string& argument) {
    if (program.empty()) return notStarted;
    return spawnAndWait(program.c_str(), {program, argument}, true).status;
}

// `program` is the file looked up and run, while `name` is what the child sees as argv[0].
int runChild(const std::string& program, const std::string& name, const std::string& argument) {
    if (program.empty()) return notStarted;
    return spawnAndWait(program.c_str(), {name, argument}, true).status;
}

int runChildWithArguments(const std::string& program, const std::string& name,
                          const std::vector<std::string>& arguments) {
    if (program.empty()) return notStarted;
    std::vector<std::string> words{name};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return spawnAndWait(program.c_str(), words, true).status;
}

int runChildWithoutArgument(const std::string& program, const std::string& name) {
    if (program.empty()) return notStarted;
    return spawnAndWait(program.c_str(), {name}, true).status;
}

// `words` is the whole argument list, argv[0] included; nothing is put in front of it.
ChildEnd runChildProgram(const std::string& program, const std::vector<std::string>& words) {
    if (program.empty()) {
        ChildEnd end;
        end.startError = ENOENT;
        return end;
    }
    return spawnAndWait(program.c_str(), words, true);
}

std::string findProgram(const std::string& program) {
    if (program.empty()) return {};
    if (program.find('/') != std::string::npos) {
        return access(program.c_str(), X_OK) == 0 ? program : std::string();
    }
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
    while (true) {
        std::size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        // An empty entry in PATH means the current folder: with ":/bin", a program "ls" is tried
        // as "./ls" and then as "/bin/ls".
        std::string candidate = (dir.empty() ? std::string(".") : std::string(dir)) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return {};
}

std::string ownProgramFolder() {
    std::vector<char> path(4096);
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return {};
    // readlink adds no terminating zero, so the length must come from its result.
    const std::string file(path.data(), static_cast<std::size_t>(n));
    const std::size_t slash = file.rfind('/');
    // The root keeps its slash: "/tool" gives "/", while "/opt/bin/tool" gives "/opt/bin".
    return slash == std::string::npos ? std::string() : file.substr(0, slash == 0 ? 1 : slash);
}

std::string findProgramBeside(const std::string& program, const std::vector<std::string>& folders) {
    if (program.empty() || program.find('/') != std::string::npos) return findProgram(program);
    const std::string own = ownProgramFolder();
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        const bool relative = folder.front() != '/';
        if (relative && own.empty()) continue;
        // A relative folder counts from the running program's folder, not the current one:
        // "../lib" seen from "/opt/bin" gives "/opt/bin/../lib/tool". The first hit wins, so the
        // order of `folders` is their precedence, and PATH comes last.
        const std::string candidate = (relative ? own + "/" + folder : folder) + "/" + program;
        // A folder of that name is no program, though it can be entered.
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return findProgram(program);
}

}  // namespace platform
