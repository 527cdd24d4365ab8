// A save killed at any moment leaves the old file or the new one, whole:
// a session of 2,000 taxa by 20,000 characters saved by the real program,
// killed with SIGKILL at random moments of its save.

#include <unistd.h>

#include <cstdio>
#include <random>
#include <thread>

#include "tests/e2e/arbrix_harness.h"
#include "tests/e2e/save_kill.h"

namespace arbrix_e2e {
namespace {

using e2e::TempFolder;

std::string largeMatrix(int ntax, int nchar, std::mt19937& rng) {
    std::string text =
        "xread\n'large'\n" + std::to_string(nchar) + " " + std::to_string(ntax) + "\n";
    text.reserve(static_cast<std::size_t>(ntax) * static_cast<std::size_t>(nchar + 8));
    std::bernoulli_distribution one(0.3);
    for (int t = 0; t < ntax; ++t) {
        text += "t" + std::to_string(t) + " ";
        for (int c = 0; c < nchar; ++c) text += one(rng) ? '1' : '0';
        text += '\n';
    }
    return text + ";\nproc /;\n";
}

TEST(ArbrixSaveKill, ASaveKilledAtAnyMomentLeavesTheOldFileOrTheNewOne) {
    const unsigned seed = 20261225;
    std::printf("seed %u\n", seed);
    std::mt19937 rng(seed);
    TempFolder shared;
    // Under the sanitizers one start on the full matrix takes half a minute:
    // there the same kills hit the save of a smaller one.
#ifdef PROGRAMS_SANITIZED
    shared.write("data.ss", largeMatrix(200, 2000, rng));
#else
    shared.write("data.ss", largeMatrix(2000, 20000, rng));
#endif
    const std::string old = "old session\n" + std::string(100000, '#') + "\n";

    constexpr int workers = 5, roundsEach = 10;
    std::vector<std::unique_ptr<TempFolder>> folders;
    for (int w = 0; w < workers; ++w) {
        folders.push_back(std::make_unique<TempFolder>());
        ASSERT_EQ(
            ::symlink(shared.file("data.ss").c_str(), folders.back()->file("data.ss").c_str()), 0);
        folders.back()->write("batch.txt", "SAVE target.ss\n");
    }
    // The overwrite question, then no to saving the settings too.
    const auto runIn = [&](const TempFolder& dir, std::chrono::microseconds killAfter) {
        dir.write("target.ss", old);
        return e2e::runAndKillDuringSave({
            dir.path,
            ARBRIX_EXE,
            {"--batch", "batch.txt", "data.ss"},
            "y\nn\n",
            ".target.ss.saving-",
            killAfter
        });
    };

    const auto whole = runIn(*folders[0], std::chrono::microseconds::max());
    ASSERT_TRUE(whole.ended && whole.sawTemporary && !whole.killed);
    const std::string fresh = folders[0]->read("target.ss");
    ASSERT_NE(fresh, old);
    ASSERT_TRUE(fresh.starts_with("xread\n"));
    std::printf("save to end %lld us\n", static_cast<long long>(whole.saveToEnd.count()));

    // Moments spread over the whole save and past its end (saves run side by
    // side here take longer than the one measured alone).
    std::vector<std::chrono::microseconds> moments;
    std::uniform_int_distribution<long long> moment(0, whole.saveToEnd.count() * 2);
    for (int i = 0; i < workers * roundsEach; ++i)
        moments.emplace_back(std::chrono::microseconds(moment(rng)));
    std::vector<int> olds(workers), news(workers), others(workers);
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            for (int i = 0; i < roundsEach; ++i) {
                const auto outcome = runIn(*folders[w], moments[w * roundsEach + i]);
                const std::string after = folders[w]->read("target.ss");
                if (!outcome.ended) ++others[w];
                if (after == old)
                    ++olds[w];
                else if (after == fresh)
                    ++news[w];
                else
                    ++others[w];
            }
        });
    }
    for (auto& t : threads) t.join();
    int oldCount = 0, newCount = 0, otherCount = 0;
    for (int w = 0; w < workers; ++w) {
        oldCount += olds[w];
        newCount += news[w];
        otherCount += others[w];
    }
    std::printf("killed saves: %d left the old file, %d the new one\n", oldCount, newCount);
    EXPECT_EQ(otherCount, 0);
    EXPECT_EQ(oldCount + newCount, workers * roundsEach);

    // What the killed saves left is removed by the next save of the file.
    const auto last = runIn(*folders[1], std::chrono::microseconds::max());
    EXPECT_TRUE(last.ended && !last.killed);
    EXPECT_EQ(folders[1]->read("target.ss"), fresh);
    EXPECT_TRUE(e2e::namesStartingWith(folders[1]->path, ".target.ss.saving-").empty());
}

}  // namespace
}  // namespace arbrix_e2e
