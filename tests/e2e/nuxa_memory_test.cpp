// A matrix beyond the memory at hand ends the editor with error 10 and its
// message, whatever the limit, never with a crash.

#include "tests/e2e/nuxa_harness.h"

namespace nuxa_e2e {
namespace {

using e2e::contains;

TEST(NuxaMemory, AMatrixBeyondTheMemoryLimitEndsWithErrorTen) {
#ifdef PROGRAMS_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under a memory limit";
#endif
    e2e::TempFolder dir;
    std::string data = "xread\n20000 2000\n";
    const std::string row(20000, '1');
    for (int t = 0; t < 2000; ++t) data += "t" + std::to_string(t) + " " + row + "\n";
    dir.write("big.ss", data + ";\nproc /;\n");
    // Enter answers the reader's report of the error, if it comes; then the
    // editor is left, if it got that far.
    dir.write("keys.txt", "<Enter>qy");
    bool shortOfMemory = false;
    for (int megabytes = 50; megabytes <= 300; megabytes += 25) {
        SCOPED_TRACE(megabytes);
        e2e::RunOptions options;
        options.workingDirectory = dir.path;
        options.environment = {"NUXADIR=", "PATH=/usr/bin:/bin"};
        const auto r = e2e::runProgram("/bin/sh",
                                       {"-c",
                                        "ulimit -v " + std::to_string(megabytes * 1024) +
                                            "; exec \"$0\" --headless --keys keys.txt big.ss",
                                        NUXA_EXE},
                                       options);
        if (r.returnCode != 0) {
            EXPECT_EQ(r.returnCode, 10) << r.err;
            EXPECT_TRUE(contains(r.err, "INSUFF. MEMORY")) << r.err;
            EXPECT_TRUE(contains(r.err, "RETURN CODE: 10")) << r.err;
            shortOfMemory = true;
        }
    }
    EXPECT_TRUE(shortOfMemory);
}

}  // namespace
}  // namespace nuxa_e2e
