// The optimiser's thread count (--threads): the same figures and the same
// picture on one thread and on several, at start and after a move, on a
// matrix wide enough to be split; a count out of range is refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

using e2e::contains;
using e2e::TempFolder;

// 100 taxa by 12,000 characters (enough cells for the optimiser to split
// them over threads), states 0 to 5, some missing, every third character
// nonadditive, on the pectinate tree.
std::string wideMatrix() {
    std::uint32_t x = 97;
    auto next = [&] {
        x = x * 1664525u + 1013904223u;
        return x >> 24;
    };
    std::string text = "xread\n'wide'\n12000 100\n";
    for (int t = 0; t < 100; ++t) {
        text += "t" + std::to_string(t) + " ";
        for (int c = 0; c < 12000; ++c) {
            const std::uint32_t r = next();
            text += r < 20 ? '?' : static_cast<char>('0' + r % 6);
        }
        text += '\n';
    }
    text += ";\nccode -";
    for (int c = 0; c < 12000; c += 3) text += " " + std::to_string(c);
    text += ";\nproc /;\n";
    return text;
}

TEST(ArbrixThreads, FiguresAndPictureAreTheSameOnOneThreadAndOnSeveral) {
    std::string transcripts[2];
    std::string shots[2][2];
    const char* counts[2] = {"1", "5"};
    for (int i = 0; i < 2; ++i) {
        TempFolder dir;
        dir.write("data.ss", wideMatrix());
        // A move of taxon 3 onto the branch of taxon 60, pictures before and after.
        const auto r = runArbrix(dir, "<Shot start.png>m3<Enter>60<Enter><Shot moved.png>qy",
                                 {"--threads", counts[i], "data.ss"});
        ASSERT_EQ(r.returnCode, 0) << r.err;
        transcripts[i] = dir.read("transcript.txt");
        shots[i][0] = dir.read("start.png");
        shots[i][1] = dir.read("moved.png");
    }
    EXPECT_TRUE(contains(transcripts[0], "  L=")) << transcripts[0];
    EXPECT_EQ(transcripts[0], transcripts[1]);
    EXPECT_EQ(shots[0][0], shots[1][0]);
    EXPECT_EQ(shots[0][1], shots[1][1]);
    EXPECT_NE(shots[0][0], shots[0][1]);  // the move changed the picture
}

TEST(ArbrixThreads, ACountOutOfRangeIsRefusedBeforeStarting) {
    TempFolder dir;
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    for (const char* bad : {"0", "65", "many"}) {
        const auto r = e2e::runProgram(ARBRIX_EXE, {"--threads", bad, "data.ss"}, options);
        EXPECT_NE(r.returnCode, 0) << bad;
        EXPECT_TRUE(contains(r.err, "--threads needs a count from 1 to 64")) << r.err;
    }
    const auto help = e2e::runProgram(ARBRIX_EXE, {"--help"}, options);
    EXPECT_TRUE(contains(help.out, "--threads N"));
}

}  // namespace
}  // namespace arbrix_e2e
