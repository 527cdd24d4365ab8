/*
 * Checks runProgram and TempFolder against real system programs, covering the exit code, separate
 * outputs, large input, the timeout and the cleanup.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/run_program.h"

namespace e2e {
namespace {

TEST(RunProgram, GivesBackReturnCodeOutputsAndReadsStandardInput) {
    RunOptions options;
    // 200000 bytes exceed the usual 64 KiB pipe, so the input takes several writes; the newline
    // makes the count 200001.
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
    std::string path;
    {
        TempFolder folder;
        path = folder.path;
        RunOptions options;
        options.workingDirectory = folder.path;
        // The relative name f.txt lands in the folder only if the child really starts there.
        EXPECT_EQ(runProgram("/bin/sh", {"-c", "echo made > f.txt"}, options).returnCode, 0);
        EXPECT_EQ(folder.read("f.txt"), "made\n");
    }
    // The inner scope has ended, so the destructor has already run.
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace e2e
