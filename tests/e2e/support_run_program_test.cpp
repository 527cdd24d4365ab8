#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/e2e/run_program.h"
#include "tests/shared_data.h"

namespace e2e {
namespace {

TEST(RunProgram, GivesBackReturnCodeOutputsAndReadsStandardInput) {
    RunOptions options;
    // 200000 letters and a newline make the 200001 bytes that wc must count. wc prints only at end
    // of input, so this also needs standard input to be closed after the text.
    options.standardInput = std::string(200000, 'x') + "\n";
    const auto r = runProgram("/bin/sh", {"-c", "wc -c; echo oops >&2; exit 3"}, options);
    EXPECT_EQ(r.returnCode, 3);
    EXPECT_EQ(r.out, "200001\n");
    EXPECT_EQ(r.err, "oops\n");
}

TEST(RunProgram, AProgramThatHangsIsKilledAtItsTimeout) {
    RunOptions options;
    options.timeoutSeconds = 1;
    const auto r = runProgram("/bin/sleep", {"30"}, options);
    EXPECT_TRUE(r.timedOut);
}

TEST(TempFolder, RunsInItsOwnFolderAndIsRemovedAfter) {
    // Declared outside the block so the name outlives the folder and its removal can be checked.
    std::string path;
    {
        TempFolder folder;
        path = folder.path;
        RunOptions options;
        options.workingDirectory = folder.path;
        EXPECT_EQ(runProgram("/bin/sh", {"-c", "echo made > f.txt"}, options).returnCode, 0);
        EXPECT_EQ(folder.read("f.txt"), "made\n");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Sets an environment variable for one test and puts the old value back.
struct ScopedVariable {
    std::string name;
    // Empty when the variable was not set, so the destructor unsets it instead of leaving an empty
    // value.
    std::optional<std::string> old;
    ScopedVariable(std::string n, const char* value) : name(std::move(n)) {
        // The old value is copied before the change, since setenv may invalidate the pointer
        // getenv gave.
        if (const char* was = std::getenv(name.c_str())) old = was;
        if (value != nullptr)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }
    ~ScopedVariable() {
        if (old)
            ::setenv(name.c_str(), old->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
};

TEST(ProgramOnPath, AFolderThatCannotBeLookedIntoIsPassedOver) {
    TempFolder dir;
    // A link to itself: looking into it fails with "too many levels of
    // links", as an unreadable folder fails with "permission denied".
    ASSERT_EQ(::symlink("loop", dir.file("loop").c_str()), 0);
    // The looping link comes first, so the search has to get past it to find sh in /bin or
    // /usr/bin.
    const ScopedVariable path("PATH", (dir.file("loop") + ":/bin:/usr/bin").c_str());
    EXPECT_TRUE(programOnPath("sh"));
    EXPECT_FALSE(programOnPath("no-such-program-here"));
    EXPECT_FALSE(dir.exists("loop/sh"));
}

TEST(SharedData, AMissingFolderSkipsUnlessItIsRequired) {
    const std::filesystem::path missing = "/nonexistent/shared/data/real";
    {
        const ScopedVariable required(test_data::requireVariable, nullptr);
        EXPECT_FALSE(test_data::sharedDataHere(missing));
    }
    {
        // A value of "0" counts as not required, just like an unset variable.
        const ScopedVariable required(test_data::requireVariable, "0");
        EXPECT_FALSE(test_data::sharedDataHere(missing));
    }
    {
        const ScopedVariable required(test_data::requireVariable, "1");
        // The macro catches the failure that sharedDataHere records, and passes only if there is
        // exactly one holding this text.
        EXPECT_NONFATAL_FAILURE((void)test_data::sharedDataHere(missing), "is missing");
        EXPECT_TRUE(test_data::sharedDataHere(PROJECT_SOURCE_DIR));
    }
}

TEST(TestStages, AFailingStageKeepsNeitherTheOthersNorItsFailureHidden) {
    // The script runs under set -e, yet a failing first stage must stop only itself: the second
    // still runs, and the final exit code is 1.
    const std::string script =
        "set -euo pipefail\n"
        "source '" +
        std::string(PROJECT_SOURCE_DIR) +
        "/scripts/stages.sh'\n"
        "first() { echo first-ran; false; echo after-the-failure; }\n"
        "second() { echo second-ran; }\n"
        "run_stage 'first stage' first\n"
        "run_stage 'second stage' second\n"
        "finish_stages\n";
    const auto r = runProgram("/bin/bash", {"-c", script});
    EXPECT_EQ(r.returnCode, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "first-ran"));
    EXPECT_FALSE(contains(r.out, "after-the-failure")) << "a stage stops at its first failure";
    EXPECT_TRUE(contains(r.out, "second-ran"));
    EXPECT_TRUE(contains(r.out, "FAILED  first stage")) << r.out;
    EXPECT_TRUE(contains(r.out, "passed  second stage")) << r.out;
    EXPECT_FALSE(contains(r.out, "all tests passed"));

    const auto ok = runProgram("/bin/bash", {"-c", "source '" + std::string(PROJECT_SOURCE_DIR) +
                                                       "/scripts/stages.sh'; run_stage one true; "
                                                       "finish_stages"});
    EXPECT_EQ(ok.returnCode, 0) << ok.out;
    EXPECT_TRUE(contains(ok.out, "all tests passed"));
}

}  // namespace
}  // namespace e2e
