// A data file whose command text READs itself: refused sixteen files deep
// with error 16, whichever way it comes, never a crash.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/nuxa_harness.h"

namespace nuxa_e2e {
namespace {

using e2e::contains;
using e2e::TempFolder;

TEST(NuxaReadLimits, AFileThatReadsItselfIsRefusedSixteenDeepEveryWayItComes) {
    const std::string refused = "self.ss NOT READ: 16 FILES ARE BEING READ INSIDE ONE ANOTHER";
    struct Case {
        const char* how;
        const char* keys;  // the first Enter answers the reader's error
        int code;
    };
    const Case cases[] = {
        {"the data file", "<Enter>",                                16},
        {"File Open",     "<A-f>oself.ss<Enter><Enter>qy",          0 },
        {"a typed READ",  "<F10>READ self.ss<Enter><Enter><Esc>qy", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TempFolder dir;
        dir.write("self.ss", matrixFile(4, 5, "#\nREAD self.ss;\n"));
        dir.write("plain.ss", matrixFile(4, 5));
        const e2e::RunResult r = runNuxa(dir, c.keys, {c.code == 16 ? "self.ss" : "plain.ss"});
        EXPECT_EQ(r.returnCode, c.code) << r.err;
        const std::string said = c.code == 16 ? r.err : dir.read("transcript.txt");
        EXPECT_TRUE(contains(said, "ERROR BUGCHK => 16") || contains(said, "ERROR 16")) << said;
        if (c.code == 16) {
            EXPECT_TRUE(contains(r.err, "ERROR 16: READ NESTED TOO DEEP")) << r.err;
            EXPECT_TRUE(contains(r.err, refused)) << r.err;
        }
    }
}

}  // namespace
}  // namespace nuxa_e2e
