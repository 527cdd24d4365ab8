// A 40 MB data file cut short by another program at random moments while
// nuxa reads it at start: every run ends with a clean read or a numbered
// error (17 when the cut came during the reading), never a bus error.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/e2e/changed_file.h"
#include "tests/e2e/nuxa_harness.h"

namespace nuxa_e2e {
namespace {

TEST(NuxaChangedFile, AFileCutWhileReadEndsInANumberedErrorNeverACrash) {
    e2e::TempFolder dir;
    const std::string text = e2e::largeMatrixFile(22);
    // Enter answers each reading error; a clean read waits on the grid until
    // the script is used up (99).
    dir.write("keys.txt", "<Enter><Enter><Enter>");
    const std::string keys = dir.file("keys.txt");
    const auto run = [&keys](const std::string& folder) {
        e2e::RunOptions options;
        options.workingDirectory = folder;
        options.environment = {"NUXADIR="};
        options.timeoutSeconds = 120;
        return e2e::runProgram(NUXA_EXE, {"--headless", "--keys", keys, "data.ss"}, options);
    };
    const auto whole = e2e::timeOfWholeRead(dir, text, "data.ss", run);
    const auto runs = e2e::runWhileCut(dir, text, "data.ss", 60, whole, 2022, run);
    EXPECT_TRUE(e2e::expectCleanOrNumbered(runs, 99, &e2e::RunResult::err, "data.ss"));
}

}  // namespace
}  // namespace nuxa_e2e
