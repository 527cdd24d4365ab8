// A 40 MB data file cut short by another program at random moments while
// arbrix reads it at start: every run ends with a clean read or a numbered
// error (17 when the cut came during the reading), never a bus error.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "tests/e2e/arbrix_harness.h"
#include "tests/e2e/changed_file.h"

namespace arbrix_e2e {
namespace {

using e2e::contains;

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
    int changed = 0;
    std::map<int, int> codes;  // how the runs ended, for the log
    for (const e2e::CutRun& c : runs) {
        SCOPED_TRACE("cut to " + std::to_string(c.cutTo));
        const e2e::RunResult& r = c.result;
        ++codes[r.returnCode];
        ASSERT_FALSE(r.timedOut);
        ASSERT_LT(r.returnCode, 128) << r.err.substr(0, 2000);
        EXPECT_TRUE(contains(r.out, "WE NOW RETURN CONTROL")) << r.out.substr(0, 2000);
        if (r.returnCode == 0) continue;  // read whole, or cut after the reading
        EXPECT_LE(r.returnCode, 17);
        EXPECT_TRUE(contains(r.out, "ERROR " + std::to_string(r.returnCode) + ": "))
            << r.out.substr(r.out.size() > 600 ? r.out.size() - 600 : 0);
        if (r.returnCode == 17) {
            ++changed;
            EXPECT_TRUE(contains(r.out, "FILE data.ss CHANGED WHILE BEING READ")) << r.out;
        }
    }
    // The cuts fell into the reading often enough for the test to mean something.
    std::string tally;
    for (const auto& [code, n] : codes)
        tally += " " + std::to_string(n) + " x code " + std::to_string(code) + ";";
    std::printf("60 runs cut at random:%s\n", tally.c_str());
    EXPECT_GT(changed, 0);
}

}  // namespace
}  // namespace arbrix_e2e
