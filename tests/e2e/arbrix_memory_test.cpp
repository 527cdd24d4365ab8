// A matrix beyond the memory at hand ends the run with error 10 and its
// message, whatever the limit, never with a crash.

#include <cstdio>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

using e2e::contains;

TEST(ArbrixMemory, AMatrixBeyondTheMemoryLimitEndsWithErrorTen) {
#ifdef PROGRAMS_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under a memory limit";
#endif
    e2e::TempFolder dir;
    // 2,000 taxa by 20,000 characters take some 200 MB of tables; the rows
    // are all there so that a limit that lets the tables be made still
    // leaves every later step to run out.
    std::string data = "xread\n20000 2000\n";
    const std::string row(20000, '0');
    for (int t = 0; t < 2000; ++t) data += "t" + std::to_string(t) + " " + row + "\n";
    dir.write("big.ss", data + ";\nproc /;\n");
    dir.write("run.txt", "XSTEPS\nSAVE out.ss\n");
    // Limits from far too little to enough, closely around where the tables
    // just fit, so that some runs fail after the tables were made.
    for (int megabytes = 150; megabytes <= 460; megabytes += megabytes < 300 ? 50 : 8) {
        SCOPED_TRACE(megabytes);
        std::remove(dir.file("out.ss").c_str());
        e2e::RunOptions options;
        options.workingDirectory = dir.path;
        options.standardInput = "n\n";
        const auto r = e2e::runProgram("/bin/sh",
                                       {"-c",
                                        "ulimit -v " + std::to_string(megabytes * 1024) +
                                            "; exec \"$0\" --batch run.txt big.ss",
                                        ARBRIX_EXE},
                                       options);
        // Either the run had the memory it needed, or it says it had not.
        if (r.returnCode != 0) {
            EXPECT_EQ(r.returnCode, 10) << r.out << r.err;
            EXPECT_TRUE(contains(r.out, "INSUFF. MEMORY")) << r.out;
            EXPECT_TRUE(contains(r.out, "RETURN CODE: 10")) << r.out;
        }
        if (megabytes == 150) {
            EXPECT_EQ(r.returnCode, 10);
        }
    }
}

}  // namespace
}  // namespace arbrix_e2e
