// arbrix where nothing can show its screen: no window system, and standard
// input and output not a terminal (a pipe), as over ssh from a script or
// on a server. It must say so at once and end, never wait for keys.

#include <gtest/gtest.h>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

TEST(ArbrixNoScreen, WithoutADisplayOrATerminalItSaysWhyAndEndsWith50) {
    struct Case {
        const char* what;
        std::vector<std::string> environment;
        const char* reason;
    };
    const Case cases[] = {
        {"no DISPLAY",            {"PATH=/usr/bin:/bin", "TERM=xterm"}, "DISPLAY is not set"},
        {"a display nobody runs",
         {"PATH=/usr/bin:/bin", "TERM=xterm", "DISPLAY=:917"},
         "no window system answers at DISPLAY=:917"                                         },
    };
    e2e::TempFolder dir;
    dir.write("four.ss", fourTaxa());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::RunOptions options;
        options.workingDirectory = dir.path;
        options.environment = c.environment;
        options.environment.push_back("ASAN_OPTIONS=detect_leaks=0");
        options.timeoutSeconds = 20;
        const auto r = e2e::runProgram(ARBRIX_EXE, {"four.ss"}, options);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.returnCode, 50) << r.err;
        EXPECT_TRUE(e2e::contains(r.err, "no window can be opened")) << r.err;
        EXPECT_TRUE(e2e::contains(r.err, c.reason)) << r.err;
        EXPECT_TRUE(e2e::contains(r.err, "--batch")) << r.err;
        EXPECT_TRUE(e2e::contains(r.out, farewell("NO WINDOW OR TERMINAL TO DRAW IN", 50)))
            << r.out;
    }
}

TEST(ArbrixNoScreen, AKeyScriptWithoutAScreenRunsInMemory) {
    e2e::TempFolder dir;
    dir.write("four.ss", fourTaxa());
    dir.write("keys.txt", "<Shot s.png>qy");
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    options.environment = {"PATH=/usr/bin:/bin", "ASAN_OPTIONS=detect_leaks=0"};
    options.timeoutSeconds = 20;
    const auto r = e2e::runProgram(ARBRIX_EXE, {"--keys", "keys.txt", "four.ss"}, options);
    EXPECT_EQ(r.returnCode, 0) << r.err;
    EXPECT_TRUE(e2e::contains(r.err, "runs without a screen")) << r.err;
    EXPECT_TRUE(dir.exists("s.png"));
}

}  // namespace
}  // namespace arbrix_e2e
