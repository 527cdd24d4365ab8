#pragma once
// Runs a built program as a user would, for the end-to-end tests: its own
// folder, its arguments, text on standard input, and what came back.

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
