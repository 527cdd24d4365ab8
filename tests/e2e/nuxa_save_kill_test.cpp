// A save killed at any moment leaves the old file or the new one, whole:
// the editor's exit save of a 200 by 1,000 matrix, killed with SIGKILL at
// random moments of its save.

#include <cstdio>
#include <random>

#include "tests/e2e/nuxa_harness.h"
#include "tests/e2e/save_kill.h"

namespace nuxa_e2e {
namespace {

TEST(NuxaSaveKill, ASaveKilledAtAnyMomentLeavesTheOldFileOrTheNewOne) {
    const unsigned seed = 20261226;
    std::printf("seed %u\n", seed);
    std::mt19937 rng(seed);
    e2e::TempFolder dir;
    const std::string old = matrixFile(200, 1000);
    dir.write("keys.txt", "<A-f>xy");  // eXit, saving first
    const auto runOnce = [&](std::chrono::microseconds killAfter) {
        dir.write("m.ss", old);
        return e2e::runAndKillDuringSave({
            dir.path,
            NUXA_EXE,
            {"--headless", "--keys", "keys.txt", "m.ss"},
            "",
            ".m.ss.saving-",
            killAfter
        });
    };
    const auto whole = runOnce(std::chrono::microseconds::max());
    ASSERT_TRUE(whole.ended && !whole.killed);
    const std::string fresh = dir.read("m.ss");
    ASSERT_NE(fresh, old);
    ASSERT_TRUE(fresh.find("SAVED FROM NUXA SESSION") != std::string::npos) << fresh.substr(0, 200);

    // The temporary may come and go between two looks; the moments are then
    // measured from the first look that saw it, or never come.
    std::uniform_int_distribution<long long> moment(
        0, std::max<long long>(whole.saveToEnd.count() * 2, 2000));
    int olds = 0, news = 0;
    for (int i = 0; i < 50; ++i) {
        const auto outcome = runOnce(std::chrono::microseconds(moment(rng)));
        EXPECT_TRUE(outcome.ended);
        const std::string after = dir.read("m.ss");
        if (after == old) ++olds;
        if (after == fresh) ++news;
        EXPECT_TRUE(after == old || after == fresh) << i;
    }
    std::printf("killed saves: %d left the old file, %d the new one\n", olds, news);
    const auto last = runOnce(std::chrono::microseconds::max());
    EXPECT_TRUE(last.ended && !last.killed);
    EXPECT_EQ(dir.read("m.ss"), fresh);
    EXPECT_TRUE(e2e::namesStartingWith(dir.path, ".m.ss.saving-").empty());
}

}  // namespace
}  // namespace nuxa_e2e
