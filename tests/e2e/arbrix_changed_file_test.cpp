// A 40 MB data file cut short by another program at random moments while
// arbrix reads it at start: every run ends with a clean read or a numbered
// error (17 when the cut came during the reading), never a bus error.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/e2e/arbrix_harness.h"
#include "tests/e2e/changed_file.h"

namespace arbrix_e2e {
namespace {

TEST(ArbrixChangedFile, AFileCutWhileReadEndsInANumberedErrorNeverACrash) {
    e2e::TempFolder dir;
    const std::string text = e2e::largeMatrixFile(22);
    const auto run = [](const std::string& folder) {
        e2e::RunOptions options;
        options.workingDirectory = folder;
        options.timeoutSeconds = 120;
        return e2e::runProgram(ARBRIX_EXE,
                               {"--headless", "--threads", "2", "--batch", "/dev/null", "data.ss"},
                               options);
    };
    const auto whole = e2e::timeOfWholeRead(dir, text, "data.ss", run);
    const auto runs = e2e::runWhileCut(dir, text, "data.ss", 60, whole, 2022, run);
    EXPECT_TRUE(e2e::expectCleanOrNumbered(runs, 0, &e2e::RunResult::out, "data.ss"));
}

}  // namespace
}  // namespace arbrix_e2e
