#pragma once
// Runs a built program as a user would, for the end-to-end tests: its own
// folder, its arguments, text on standard input, and what came back.

#include <cstddef>
#include <string>
#include <vector>

namespace e2e {

struct RunResult {
    int returnCode = -1;  // the exit code; 128 + signal when killed
    bool timedOut = false;
    std::string out;  // standard output
    std::string err;  // standard error
};

struct RunOptions {
    std::string workingDirectory;          // empty: the test's own
    std::string standardInput;             // written, then closed
    std::vector<std::string> environment;  // "NAME=value", in place of the test's own
    int timeoutSeconds = 60;
};

RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const RunOptions& options = {});

// Whether `program` is an executable file in a folder of PATH. A folder
// that cannot be looked into (no permission, a loop of links) counts as
// holding nothing; it never ends the test.
bool programOnPath(const std::string& program);

// Whether a program's output holds a text, and how many times.
inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
inline std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A fresh folder under TMPDIR, removed with everything in it at destruction.
struct TempFolder {
    std::string path;
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string file(const std::string& name) const { return path + "/" + name; }
    void write(const std::string& name, const std::string& text) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
};

}  // namespace e2e
