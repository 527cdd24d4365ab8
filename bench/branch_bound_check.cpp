// Branch and bound against every tree, on random matrices of 11 and 12
// taxa (the tests try up to 10 on every run; these take seconds to
// minutes). Every fully resolved tree is built by adding the taxa in their
// order to every branch, the length of each addition counted from the
// branch's sets (no bound cuts anything); the enumeration is shared out
// among threads by the trees of its first taxa. For each matrix: the
// shortest length and the number of trees of it, by both, and what the
// heuristic search reaches.
//
//   branch_bound_check [THREADS] [MATRICES_PER_SIZE]
//
// Returns 1 when any figure differs.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "arbrix/search/branch_bound.h"
#include "arbrix/search/literal_length.h"
#include "arbrix/search/search.h"
#include "arbrix/search/search_test_support.h"

namespace {

using namespace arbrix::search;
using Clock = std::chrono::steady_clock;

// Trees of this many taxa are the shares of the enumeration (945 of them).
constexpr int shareTaxa = 7;

struct Shortest {
    std::int64_t length = INT64_MAX;
    std::int64_t count = 0;  // fully resolved trees of that length
    std::int64_t trees = 0;  // fully resolved trees counted

    void add(std::int64_t l, std::int64_t n) {
        if (l < length) length = l, count = 0;
        if (l == length) count += n;
    }
    void add(const Shortest& o) {
        add(o.length, o.count);
        trees += o.trees;
    }
};

struct Enumerator {
    const PackedMatrix* p = nullptr;
    int n = 0;
    std::vector<TreeRows> rows;  // one per number of taxa placed
    SearchTree t;
    Shortest found;

    void start(const PackedMatrix& pack) {
        p = &pack;
        n = pack.ntax;
        rows.resize(static_cast<std::size_t>(n));
        for (TreeRows& r : rows) r.attach(pack, n);
        t.ntax = n;
        t.parent.assign(static_cast<std::size_t>(2 * n - 2), -1);
        t.child.assign(static_cast<std::size_t>(2 * (2 * n - 2)), -1);
        t.top = n;
        t.parent[n] = 0;
        t.child[2 * n] = 1;
        t.child[2 * n + 1] = 2;
        t.parent[1] = t.parent[2] = n;
    }

    // Taxa 0 to k - 1 placed: taxon k added to every branch.
    void extend(int k) {
        TreeRows& r = rows[k];
        passDown(t, r);
        passUp(t, r);
        if (k == n - 1) {
            for (const int v : r.order) {
                ++found.trees;
                found.add(r.length + meetCost(*p, r.branchOf(v), r.vbranchOf(v), p->tip(k),
                                              p->tipVector(k), INT64_MAX),
                          1);
            }
            return;
        }
        const std::vector<int> places = r.order;
        for (const int v : places) {
            t.attach(k, n + k - 2, v);
            extend(k + 1);
            (void)t.detach(k);
        }
    }

    // Share `index` of the trees of shareTaxa taxa: the branch of each
    // addition is a digit of it.
    void share(int index) {
        start(*p);
        for (int k = 3; k < shareTaxa; ++k) {
            passDown(t, rows[k]);
            const int branches = 2 * k - 3;
            t.attach(k, n + k - 2, rows[k].order[static_cast<std::size_t>(index % branches)]);
            index /= branches;
        }
        extend(shareTaxa);
    }
};

int shares() {
    int s = 1;
    for (int k = 3; k < shareTaxa; ++k) s *= 2 * k - 3;
    return s;
}

Shortest everyTreeOnThreads(const PackedMatrix& p, int threads) {
    Shortest all;
    std::mutex lock;
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&] {
            Enumerator e;
            e.start(p);
            for (int s = next++; s < shares(); s = next++) e.share(s);
            std::lock_guard<std::mutex> hold(lock);
            all.add(e.found);
        });
    }
    for (std::thread& w : workers) w.join();
    return all;
}

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int threads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    const int perSize = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
    struct Kind {
        const char* name;
        testing::MatrixShape shape;
    };
    // ntax is set per size below.
    const Kind kinds[] = {
        {"nonadditive",                  {0, 25, 4, 0.0, 0.1, 0.0, 0.5, false} },
        {"additive",                     {0, 20, 5, 1.0, 0.1, 0.0, 0.5, false} },
        {"mixed, polymorphic, weighted", {0, 25, 4, 0.5, 0.15, 0.15, 0.5, true}},
        {"states above 15",              {0, 20, 24, 0.5, 0.1, 0.1, 0.5, true} },
    };
    std::printf("branch and bound against every tree, %d threads for the enumeration, %u cores\n",
                threads, std::thread::hardware_concurrency());
    int wrong = 0;
    for (const int ntax : {11, 12}) {
        for (int i = 0; i < perSize; ++i) {
            const Kind& kind = kinds[i % 4];
            testing::MatrixShape shape = kind.shape;
            shape.ntax = ntax;
            std::mt19937 rng(static_cast<std::uint32_t>(1000 * ntax + i));
            const core::DataMatrix m = testing::randomMatrix(rng, shape);
            const PackedMatrix p = packMatrix(m, searchRequest(m));

            Clock::time_point t0 = Clock::now();
            const Shortest every = everyTreeOnThreads(p, threads);
            const double enumerated = seconds(t0);

            SearchOptions o;
            o.seed = static_cast<std::uint64_t>(i + 1);
            o.threads = 1;
            SearchProgress progress;
            std::atomic<bool> stop{false};
            t0 = Clock::now();
            const SearchResult heuristic = runSearch(m, o, progress, stop);
            const double searched = seconds(t0);
            t0 = Clock::now();
            const ExactSearch exact = branchAndBound(p, heuristic.length, 1 << 20, stop);
            const double bounded = seconds(t0);

            // The trees branch and bound returns, counted the literal way.
            bool literal = true;
            for (const SearchTree& st : exact.trees) {
                const RootedTree r = rootedOf(st, 0);
                std::int64_t length = 0;
                for (int c = 0; c < m.nchar; ++c)
                    if (!m.characters[c].deactivated)
                        length += static_cast<std::int64_t>(m.characters[c].weight) *
                                  literalSteps(r, m, c);
                literal &= length == exact.length;
            }
            const bool same = exact.complete && exact.length == every.length &&
                              exact.found == every.count && heuristic.length == every.length &&
                              literal;
            wrong += !same;
            std::printf(
                "%2d taxa, %-30s every tree: %lld trees, shortest %lld (%lld trees) in %.1f s; "
                "branch and bound: %lld (%lld trees, %lld partial trees) in %.3f s; "
                "search %lld in %.3f s%s\n",
                ntax, kind.name, static_cast<long long>(every.trees),
                static_cast<long long>(every.length), static_cast<long long>(every.count),
                enumerated, static_cast<long long>(exact.length),
                static_cast<long long>(exact.found), static_cast<long long>(exact.partialTrees),
                bounded, static_cast<long long>(heuristic.length), searched,
                same ? "" : "  DIFFERENT");
            std::fflush(stdout);
        }
    }
    std::printf("%s\n", wrong == 0 ? "all the same" : "SOME DIFFER");
    return wrong == 0 ? 0 : 1;
}
