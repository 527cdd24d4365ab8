/*
 * Searches a matrix for its shortest trees, or swaps trees that are given. In runSearch worker
 * threads compute replicates in whatever order they finish, while the calling thread takes the
 * results strictly by replicate number into a pool of the best trees; fusing and the stop rules
 * follow that order. A branch and bound may then replace the pool, and finish collects equal
 * trees, collapses them and fills the result. swapTrees feeds its swapped trees to the same pool
 * and finish. The workers share the packed matrix and the halt flag, but each has its own Work.
 */
#include "arbrix/search/search.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "arbrix/search/branch_bound.h"
#include "arbrix/search/collapse.h"
#include "arbrix/search/constraint.h"
#include "arbrix/search/mix.h"
#include "arbrix/search/search_methods.h"

namespace arbrix::search {

namespace {

using Clock = std::chrono::steady_clock;

// The sum wraps as unsigned arithmetic: replicate 0 adds 1 to the multiplied seed, and index -1,
// used for fusing, adds 0, so fusing has an input that no replicate shares.
std::uint64_t replicateSeed(std::uint64_t seed, int index) {
    return mixBits(seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(index) + 1);
}

struct Replicate {
    SearchTree tree;
    std::int64_t length = 0;
    bool complete = false;
};

// One replicate, all of it decided by its own seed.
Replicate runReplicate(Work& w, const SearchOptions& o, int index, SearchProgress& progress) {
    std::mt19937_64 rng(replicateSeed(o.seed, index));
    Replicate r;
    progress.stage = static_cast<int>(SearchStage::wagner);
    r.tree = randomAdditionTree(w, rng, r.length);
    const int ntax = w.data->ntax;
    // A negative setting chooses by size: 60 taxa give no rounds, 61 give 3 and 100 give 5.
    const int sectors = o.sectors >= 0 ? o.sectors : (ntax > 60 ? std::max(3, ntax / 20) : 0);
    // A replicate that reaches the target goes no further: its own course
    // alone decides that, so the seed still fixes the result.
    auto going = [&] { return !w.stopped() && (o.target < 0 || r.length > o.target); };
    progress.stage = static_cast<int>(SearchStage::sectors);
    // Every round returns the length of the tree it leaves in r.tree, so the two still agree when
    // a loop ends early.
    for (int i = 0; i < sectors && going(); ++i)
        r.length = sectorialRound(w, r.tree, r.length, rng);
    progress.stage = static_cast<int>(SearchStage::ratchet);
    for (int i = 0; i < o.ratchet && going(); ++i)
        r.length = ratchetRound(w, r.tree, r.length, rng);
    progress.stage = static_cast<int>(SearchStage::drift);
    for (int i = 0; i < o.drift && going(); ++i) r.length = driftCycle(w, r.tree, r.length, rng);
    r.complete = !w.stopped();
    return r;
}

// The trees of the best length, kept distinct, for fusing and collecting.
struct Pool {
    std::int64_t best = -1;
    std::vector<SearchTree> trees;
    std::set<TreeKey> keys;
    int hits = 0;

    // True when the length is a new best.
    bool offer(const SearchTree& t, std::int64_t length, bool hit) {
        // A shorter tree makes all held ones worthless, so trees, keys and hits start again.
        // Lengths 12, 11, 11 offered as hits return true, true, false and leave hits at 2.
        if (best < 0 || length < best) {
            best = length;
            trees.clear();
            keys.clear();
            hits = 0;
        }
        if (length != best) return false;
        if (hit) ++hits;
        const TreeKey k = keyOf(t);
        // A tree already held counts as a hit but is not stored twice. Storage ends at 64 trees,
        // while hits go on being counted.
        if (keys.insert(k).second && trees.size() < 64) trees.push_back(t);
        return hits <= 1;
    }
};

// Every tree of the best length reached from the pool by swapping without
// lengthening, up to `cap` of them.
std::vector<SearchTree> collectEqual(Work& w, const Pool& pool, std::size_t cap,
                                     const std::atomic<bool>& stop, SearchProgress& progress) {
    // The result list is also the work queue: trees appended during the loop are swapped in their
    // turn, until none is left, the cap is reached or stop is set.
    std::vector<SearchTree> out = pool.trees;
    std::set<TreeKey> seen = pool.keys;
    for (std::size_t i = 0; i < out.size() && out.size() < cap; ++i) {
        if (stop.load(std::memory_order_relaxed)) break;
        // This has to be a copy: the push_back in the callback can move the storage of `out` while
        // t is still being rearranged.
        const SearchTree t = out[i];
        // The rearrangements are measured against w.rows, so both passes must be made anew for
        // each tree before it is swapped.
        passDown(t, w.rows);
        passUp(t, w.rows);
        everyRearrangement(t, w.rows, w.swapper, w.how, 0, [&](const Rearrangement& r) {
            if (r.length != pool.best) return true;
            SearchTree n = t;
            rearrange(n, r);
            if (seen.insert(keyOf(n)).second) {
                out.push_back(std::move(n));
                progress.trees = static_cast<int>(out.size());
            }
            // Returning false at the cap ends the enumeration in the middle of a tree; true goes
            // on to the next rearrangement.
            return out.size() < cap;
        });
    }
    return out;
}

// Every tree of the best length within reach of the pool, then collapsed
// and kept distinct, as many as may be kept.
void finish(Work& own, const PackedMatrix& data, const Pool& pool, const SearchOptions& o,
            SearchResult& result, const std::atomic<bool>& stop, SearchProgress& progress,
            std::int64_t tried) {
    progress.stage = static_cast<int>(SearchStage::collecting);
    std::atomic<bool> collectStop{false};
    const bool interrupted =
        result.end == SearchEnd::interrupted || result.end == SearchEnd::timeUp;
    const std::atomic<bool>& collecting = interrupted ? collectStop : stop;
    // After threaded replicates `own` still points to the halt flag, which is set by now and would
    // end collecting at once, so it gets another flag. That flag may be the local collectStop, so
    // `own` must not search again after this function returns.
    own.stop = &collecting;
    own.swapper.stop = &collecting;
    // More trees are gathered than will be kept, because several may collapse into one: keep 100
    // allows 400, keep 5 allows 50. After an interruption or a time limit the pool is used as it
    // stands.
    std::vector<SearchTree> equal =
        interrupted || !o.collect
            ? pool.trees
            : collectEqual(own, pool, static_cast<std::size_t>(std::max(4 * o.keep, 50)), stop,
                           progress);
    std::set<GroupsKey> kept;
    // An outgroup outside the matrix falls back to taxon 0.
    const int outgroup = o.outgroup >= 0 && o.outgroup < data.ntax ? o.outgroup : 0;
    for (const SearchTree& t : equal) {
        if (static_cast<int>(result.trees.size()) >= o.keep) break;
        RootedTree collapsed = collapseUnsupported(data, rootedOf(t, outgroup));
        // The key is taken after collapsing, since trees that differ only in unsupported groups
        // are the same tree from here on.
        if (kept.insert(groupsKeyOf(collapsed)).second)
            result.trees.push_back(std::move(collapsed));
    }
    result.length = pool.best;
    result.hits = pool.hits;
    // `tried` holds the workers' counts; own.swapper adds what this thread did in fusing, swapping
    // and collecting.
    result.rearrangements = tried + own.swapper.tried;
}

}  // namespace

const char* stageName(SearchStage s) {
    switch (s) {
        case SearchStage::starting:
            return "STARTING";
        case SearchStage::wagner:
            return "WAGNER";
        case SearchStage::swapping:
            return "SWAPPING";
        case SearchStage::sectors:
            return "SECTORS";
        case SearchStage::ratchet:
            return "RATCHET";
        case SearchStage::drift:
            return "DRIFT";
        case SearchStage::fusing:
            return "FUSING";
        case SearchStage::collecting:
            return "COLLECTING";
        case SearchStage::exact:
            return "BRANCH AND BOUND";
        case SearchStage::done:
            return "DONE";
    }
    // The stage travels as an int in SearchProgress, so a number outside the enumeration can be
    // cast and end up here.
    return "";
}

SearchResult runSearch(const core::DataMatrix& m, const SearchOptions& given,
                       SearchProgress& progress, const std::atomic<bool>& stop) {
    const ConverseConstraint constraint = converseConstraint(given.forbidden, m.ntax);
    SearchOptions o = given;
    std::function<bool(const SearchTree&)> allowed;
    if (!constraint.empty()) {
        o.sectors = o.drift = 0;
        o.fuse = o.collect = false;
        // The constraint is captured by reference. That holds because the workers, whose swappers
        // use this function, are joined before runSearch returns.
        allowed = [&constraint](const SearchTree& t) { return lacksEvery(constraint, t); };
    }
    // An empty `allowed` means that there is no constraint, and every tree passes.
    auto mayKeep = [&allowed](const SearchTree& t) { return !allowed || allowed(t); };
    const Clock::time_point started = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    SearchResult result;
    PackRequest request = searchRequest(m);
    if (!o.weights.empty()) request.weights = o.weights;
    const PackedMatrix data = packMatrix(m, request);
    const Swapping how = o.spr ? Swapping::spr : Swapping::tbr;
    const int ntax = m.ntax;
    // With fewer than two taxa there is no tree to build; the result has no trees and length 0.
    if (ntax < 2) return result;

    // halt: the workers stop (enough hits, time up, interrupted).
    std::atomic<bool> halt{false};
    Pool pool;
    std::int64_t tried = 0;
    // Used by this thread alone, for fusing and finishing. The workers make their own, because
    // rows and swapper are overwritten with every tree.
    Work own;
    own.attach(m, data, request, halt);
    own.how = how;
    own.swapper.allowed = allowed;

    // Two or three taxa have a single unrooted tree, so one addition tree is the whole search.
    if (ntax < 4) {
        std::mt19937_64 rng(o.seed);
        std::int64_t length = 0;
        pool.offer(randomAdditionTree(own, rng, length), length, true);
        result.replicates = 1;
    } else {
        // With replicates 0, a hits limit allows up to defaultMostReplicates; with both at 0 a
        // single replicate is run.
        const int most = o.replicates > 0 ? o.replicates : (o.hits > 0 ? defaultMostReplicates : 1);
        const int threads = std::max(1, std::min(o.threads, most));
        // Guards `done` and `tried` while the workers run.
        std::mutex lock;
        std::condition_variable ready;
        // Results waiting for their turn, by replicate number: replicate 3 may arrive first but
        // stays here until 0, 1 and 2 have been taken.
        std::map<int, Replicate> done;
        std::atomic<int> next{0};
        // Each of `threads` loops takes the next replicate until none is
        // left or the search halts; they run on the program's threads when
        // it lends them, else on threads of the search's own. This thread
        // meanwhile takes their results in order.
        auto replicates = [&](int) {
            Work w;
            w.attach(m, data, request, halt);
            w.how = how;
            w.swapper.allowed = allowed;
            for (;;) {
                // A number claimed after halt is dropped without a result. Nobody waits for it,
                // because halt is set only once the loop that takes the results has ended.
                const int index = next.fetch_add(1);
                if (index >= most || halt.load()) break;
                Replicate r = runReplicate(w, o, index, progress);
                // The replicate ran without the lock; it is held only to hand over the result. The
                // swapper's count is then set to 0 so that the next replicate adds just its own.
                std::lock_guard<std::mutex> hold(lock);
                tried += w.swapper.tried;
                progress.rearrangements += w.swapper.tried;
                w.swapper.tried = 0;
                done[index] = std::move(r);
                ready.notify_all();
            }
        };
        // sideBySide returns only when all loops are done, so it needs a thread of its own to
        // leave this one free to take results. Without it, the runner works as loop 0 and starts
        // threads - 1 others.
        std::thread runner([&] {
            if (o.sideBySide) {
                o.sideBySide(threads, replicates);
                return;
            }
            std::vector<std::thread> others;
            for (int i = 1; i < threads; ++i) others.emplace_back(replicates, i);
            replicates(0);
            for (std::thread& t : others) t.join();
        });
        // The results in replicate order: what counts is decided by the
        // first replicates alone, however many threads ran ahead.
        std::mt19937_64 fuseRng(replicateSeed(o.seed, -1));
        for (int index = 0; index < most; ++index) {
            std::optional<Replicate> r;
            {
                std::unique_lock<std::mutex> hold(lock);
                // Stop and the time limit are looked at only while the next result is missing. The
                // wait is cut into 20 ms pieces because setting `stop` does not notify `ready`.
                while (!done.count(index)) {
                    if (stop.load()) result.end = SearchEnd::interrupted;
                    if (o.seconds > 0 && elapsed() >= o.seconds) result.end = SearchEnd::timeUp;
                    if (result.end != SearchEnd::finished) break;
                    ready.wait_for(hold, std::chrono::milliseconds(20));
                }
                if (done.count(index)) {
                    r = std::move(done[index]);
                    done.erase(index);
                }
            }
            // No result means that the wait was ended by stop or the time limit.
            if (!r) break;
            result.replicates = index + 1;
            // A start the constraint left no way out of counts for nothing.
            if (mayKeep(r->tree) && pool.offer(r->tree, r->length, true))
                result.secondsToBest = elapsed();
            // Tried after replicates 5, 10, 15 and so on, if the pool holds two different trees.
            // Up to seven others are fused into a copy of the first.
            if (o.fuse && pool.trees.size() >= 2 && (index + 1) % 5 == 0) {
                progress.stage = static_cast<int>(SearchStage::fusing);
                SearchTree fused = pool.trees.front();
                std::int64_t length = pool.best;
                for (std::size_t j = 1; j < pool.trees.size() && j < 8; ++j)
                    length = fuseInto(own, fused, length, pool.trees[j], fuseRng);
                if (length < pool.best && pool.offer(fused, length, true))
                    result.secondsToBest = elapsed();
            }
            progress.replicate = index + 1;
            progress.best = pool.best;
            progress.hits = pool.hits;
            progress.trees = static_cast<int>(pool.trees.size());
            if (o.target >= 0 && pool.best <= o.target) {
                result.end = SearchEnd::targetReached;
                break;
            }
            if (o.hits > 0 && pool.hits >= o.hits) {
                result.end = SearchEnd::hitsReached;
                break;
            }
            // If replicates is 0 and the hits are not reached, the loop runs out by itself and
            // `end` stays at finished.
            if (o.replicates > 0 && index + 1 >= o.replicates) {
                result.end = SearchEnd::replicatesDone;
                break;
            }
        }
        // Must come before the join, or the workers would go on through all remaining replicates.
        halt = true;
        // After the join no worker is left, so `done` and `tried` are used below without the lock.
        runner.join();
        // Interrupted: what the replicates under way had reached counts too.
        if (result.end == SearchEnd::interrupted || result.end == SearchEnd::timeUp)
            for (auto& [index, r] : done)
                if (mayKeep(r.tree) && pool.offer(r.tree, r.length, false))
                    result.secondsToBest = elapsed();
    }
    // Nothing was kept: the search was stopped before any result, or the constraint ruled out
    // every tree.
    if (pool.best < 0) {
        result.seconds = elapsed();
        return result;
    }

    if (o.exact) {
        progress.stage = static_cast<int>(SearchStage::exact);
        const ExactSearch exact =
            branchAndBound(data, pool.best, std::max(o.keep, 1) * 4, stop, allowed);
        // The exact trees replace the pool if the search ran to its end or found something
        // shorter; otherwise the heuristic trees stand.
        if (exact.complete || exact.length < pool.best) {
            pool = Pool{};
            for (const SearchTree& t : exact.trees) pool.offer(t, exact.length, false);
            pool.hits = 1;
        }
        result.proven = exact.complete;
        if (!exact.complete) result.end = SearchEnd::interrupted;
    }

    finish(own, data, pool, o, result, stop, progress, tried);
    result.seconds = elapsed();
    progress.trees = static_cast<int>(result.trees.size());
    progress.stage = static_cast<int>(SearchStage::done);
    return result;
}

SearchResult swapTrees(const core::DataMatrix& m, const std::vector<RootedTree>& start,
                       const SearchOptions& o, const std::atomic<bool>& stop) {
    const Clock::time_point started = Clock::now();
    SearchResult result;
    PackRequest request = searchRequest(m);
    if (!o.weights.empty()) request.weights = o.weights;
    const PackedMatrix data = packMatrix(m, request);
    Work own;
    // There are no workers here, so the caller's flag stops the swapping directly.
    own.attach(m, data, request, stop);
    own.how = o.spr ? Swapping::spr : Swapping::tbr;
    Pool pool;
    std::mt19937_64 rng(o.seed);
    for (const RootedTree& r : start) {
        if (stop.load()) break;
        SearchTree t = searchTreeOf(r);
        // Below four taxa there is nothing to rearrange, so the tree is only measured.
        const std::int64_t length = m.ntax < 4
                                        ? treeLength(t, own.rows)
                                        : swapToOptimum(t, own.rows, own.swapper, own.how, rng);
        // Each start counts as a hit, so hits ends as the number of starts that reached the best
        // length.
        pool.offer(t, length, true);
        ++result.replicates;
    }
    if (stop.load()) result.end = SearchEnd::interrupted;
    SearchProgress progress;
    // With no start trees, or a stop before the first, the pool is empty and the result has no
    // trees.
    if (pool.best >= 0) finish(own, data, pool, o, result, stop, progress, 0);
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return result;
}

}  // namespace arbrix::search
