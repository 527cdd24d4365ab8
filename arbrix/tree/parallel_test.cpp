// The pool's rules: every block of a job runs once whoever shares it, a job
// asked of a busy pool runs on the asking thread, a failed block fails the
// job where it was asked, and sessions with pools of their own optimise side
// by side without touching each other.

#include "arbrix/tree/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include "arbrix/tree/optimise_test_expect.h"
#include "arbrix/tree/optimise_test_support.h"
#include "arbrix/tree/tree_model.h"

namespace arbrix {
namespace {

// How often each item of [0, count) was worked on.
struct Tally {
    explicit Tally(int count) : runs(static_cast<std::size_t>(count)) {}
    void add(int first, int last) {
        for (int i = first; i < last; ++i) runs[static_cast<std::size_t>(i)].fetch_add(1);
    }
    bool eachOnce() const {
        for (const auto& r : runs)
            if (r.load() != 1) return false;
        return true;
    }
    std::vector<std::atomic<int>> runs;
};

TEST(WorkerPool, EveryBlockRunsOnceAlsoWhenJobsAreAskedOfABusyPool) {
    WorkerPool pool({4, 0});
    struct Case {
        int count, grain;
    };
    for (const Case c : {
             Case{0,    8 },
             Case{1,    8 },
             Case{100,  7 },
             Case{1000, 1 },
             Case{64,   64}
    }) {
        SCOPED_TRACE(::testing::Message() << c.count << " items in blocks of " << c.grain);
        Tally outer(c.count);
        // Every block asks the same pool for a job of its own meanwhile.
        parallelBlocks(&pool, c.count, c.grain, 1, [&](int first, int last) {
            Tally inner(50);
            parallelBlocks(&pool, 50, 3, 1, [&](int a, int b) { inner.add(a, b); });
            EXPECT_TRUE(inner.eachOnce());
            outer.add(first, last);
        });
        EXPECT_TRUE(outer.eachOnce());
    }
    // Two threads of control sharing one pool.
    std::vector<std::thread> askers;
    std::atomic<int> wrong{0};
    for (int a = 0; a < 2; ++a) {
        askers.emplace_back([&] {
            for (int job = 0; job < 200; ++job) {
                Tally t(300);
                parallelBlocks(&pool, 300, 16, 1, [&](int first, int last) { t.add(first, last); });
                if (!t.eachOnce()) wrong.fetch_add(1);
            }
        });
    }
    for (std::thread& t : askers) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(WorkerPool, AFailedBlockFailsTheJobOnTheAskingThreadAndThePoolGoesOn) {
    WorkerPool pool({3, 0});
    bool failed = false;
    try {
        parallelBlocks(&pool, 100, 1, 1, [](int first, int) {
            if (first == 57) throw std::bad_alloc();
        });
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    EXPECT_TRUE(failed);
    Tally t(100);
    parallelBlocks(&pool, 100, 1, 1, [&](int first, int last) { t.add(first, last); });
    EXPECT_TRUE(t.eachOnce());
}

TEST(WorkerPool, SessionsWithPoolsOfTheirOwnOptimiseSideBySide) {
    struct Run {
        core::DataMatrix m;
        TreeModel model;
        testing::Reference reference;
    };
    std::mt19937 rng(99);
    std::vector<Run> runs(3);
    for (Run& r : runs) {
        r.m = testing::randomMatrix(rng, {60, 700, 0.1, 0.05, 0.5});
        ASSERT_EQ(allocateTreeArrays(r.model, r.m, 10), core::Error::none);
        testing::randomTree(rng, r.model.tree, 0.3);
        r.reference = testing::referenceOptimise(r.model.tree, r.m, TieRule::lowestState);
    }
    std::vector<std::thread> sessions;
    for (Run& r : runs) {
        sessions.emplace_back([&r] {
            WorkerPool pool({3, 0});
            OptimiseOptions options;
            options.workers = &pool;
            options.blockWidth = 64;
            for (int i = 0; i < 20; ++i)
                optimiseAll(r.model.tree, r.m, r.model.fit, r.model.score, TieRule::lowestState,
                            nullptr, options);
        });
    }
    for (std::thread& t : sessions) t.join();
    for (const Run& r : runs)
        ASSERT_NO_FATAL_FAILURE(testing::expectAsReference(r.model, r.m, r.reference));
}

}  // namespace
}  // namespace arbrix
