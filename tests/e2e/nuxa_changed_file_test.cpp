// A 40 MB data file cut short by another program at random moments while
// nuxa reads it at start: every run ends with a clean read or a numbered
// error (17 when the cut came during the reading), never a bus error.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "tests/e2e/changed_file.h"
#include "tests/e2e/nuxa_harness.h"

namespace nuxa_e2e {
namespace {

using e2e::contains;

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
    int changed = 0;
    std::map<int, int> codes;  // how the runs ended, for the log
    for (const e2e::CutRun& c : runs) {
        SCOPED_TRACE("cut to " + std::to_string(c.cutTo));
        const e2e::RunResult& r = c.result;
        ++codes[r.returnCode];
        ASSERT_FALSE(r.timedOut);
        ASSERT_LT(r.returnCode, 128) << r.err.substr(0, 2000);
        EXPECT_TRUE(contains(r.err, "WE NOW RETURN CONTROL")) << r.err.substr(0, 2000);
        if (r.returnCode == 99) continue;  // read whole (or cut after the reading)
        EXPECT_GE(r.returnCode, 1);
        EXPECT_LE(r.returnCode, 17);
        EXPECT_TRUE(contains(r.err, "ERROR " + std::to_string(r.returnCode) + ": ")) << r.err;
        if (r.returnCode == 17) {
            ++changed;
            EXPECT_TRUE(contains(r.err, "FILE data.ss CHANGED WHILE BEING READ")) << r.err;
        }
    }
    std::string tally;
    for (const auto& [code, n] : codes)
        tally += " " + std::to_string(n) + " x code " + std::to_string(code) + ";";
    std::printf("60 runs cut at random:%s\n", tally.c_str());
    EXPECT_GT(changed, 0);
}

}  // namespace
}  // namespace nuxa_e2e
