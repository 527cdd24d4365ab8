/*
 * Provides the steps that build a tree and shorten it. Each improving step takes a tree with its
 * current length and returns the length of the tree it leaves, so calls can be chained. A change
 * is tried on a copy or on a smaller matrix: altered weights, random moves, a clade solved again
 * or a clade from another tree. Lengths decide whether it stays, and swapping under the caller's
 * matrix finishes the work. Work carries the rows, swapper and stop flag from call to call, and
 * its rows are overwritten on the way.
 */
#include "arbrix/search/search_methods.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <unordered_map>

namespace arbrix::search {

namespace {

// The leaves below every node (as a list) in postorder.
std::vector<std::vector<int>> leavesBelow(const SearchTree& t, const std::vector<int>& order) {
    std::vector<std::vector<int>> below(static_cast<std::size_t>(t.nodes()));
    // Needs postorder: the lists of both children must be complete before they are joined for
    // their parent.
    for (const int v : order) {
        if (v < t.ntax) {
            below[v] = {v};
            continue;
        }
        below[v] = below[t.left(v)];
        below[v].insert(below[v].end(), below[t.right(v)].begin(), below[t.right(v)].end());
    }
    return below;
}

// The internal nodes of the subtree of a, a first.
std::vector<int> internalNodesOf(const SearchTree& t, int a) {
    // An explicit stack instead of recursion, so a long, ladder-like tree cannot exhaust the call
    // stack. A terminal gives an empty list.
    std::vector<int> out, stack{a};
    while (!stack.empty()) {
        const int v = stack.back();
        stack.pop_back();
        if (v < t.ntax) continue;
        out.push_back(v);
        stack.push_back(t.left(v));
        stack.push_back(t.right(v));
    }
    return out;
}

// The subtree of a resolved as `o` resolves its subtree of b (the same
// taxa, through leafOf from o's terminals to t's): t's own internal nodes
// of that subtree are used again, a keeping its place.
void graft(SearchTree& t, int a, const SearchTree& o, int b, const std::vector<int>& leafOf) {
    const std::vector<int> pool = internalNodesOf(t, a);
    const std::vector<int> theirs = internalNodesOf(o, b);
    std::unordered_map<int, int> id;
    // Both subtrees must hold the same taxa; then both have one internal node fewer than leaves
    // and the lists pair up. As b and a come first, b maps to a, and a's link to its parent is
    // never written.
    for (std::size_t i = 0; i < theirs.size(); ++i) id[theirs[i]] = pool[i];
    auto mapped = [&](int x) { return x < o.ntax ? leafOf[x] : id.at(x); };
    for (const int x : theirs) {
        const int v = id.at(x);
        for (int side = 0; side < 2; ++side) {
            const int c = mapped(o.child[2 * x + side]);
            t.child[2 * v + side] = c;
            t.parent[c] = v;
        }
    }
}

}  // namespace

void Work::attach(const core::DataMatrix& m, const PackedMatrix& p, const PackRequest& r,
                  const std::atomic<bool>& halt) {
    // Only addresses are stored for these four, so the matrix, the packed data, the request and
    // the flag must outlive this Work. The swapper's `allowed` is left to the caller.
    matrix = &m;
    data = &p;
    request = &r;
    stop = &halt;
    rows.attach(p, p.ntax);
    swapper.attach(p, p.ntax);
    swapper.stop = &halt;
}

SearchTree randomAdditionTree(Work& w, std::mt19937_64& rng, std::int64_t& length) {
    std::vector<int> order(static_cast<std::size_t>(w.data->ntax));
    std::iota(order.begin(), order.end(), 0);
    // Taxon 0 stays first and only the others are shuffled; begin() + 1 needs at least one taxon.
    std::shuffle(order.begin() + 1, order.end(), rng);
    SearchTree t = wagnerTree(*w.data, order, rng, w.rows);
    length = swapToOptimum(t, w.rows, w.swapper, w.how, rng);
    return t;
}

std::int64_t ratchetRound(Work& w, SearchTree& t, std::int64_t length, std::mt19937_64& rng) {
    // A sector's Work has no matrix to pack again, so its tree is returned as it is.
    if (w.matrix == nullptr || w.stopped()) return length;
    PackRequest perturbed = *w.request;
    std::uniform_real_distribution<double> unit(0, 1);
    // About a tenth of the weighted characters are dropped and a tenth doubled: weight 3 becomes 0
    // for a draw of 0.05, 6 for 0.15 and stays 3 for 0.5. Weights of 0 stay out and use no draw.
    for (int& weight : perturbed.weights) {
        if (weight <= 0) continue;
        const double u = unit(rng);
        if (u < 0.1)
            weight = 0;
        else if (u < 0.2)
            weight *= 2;
    }
    const PackedMatrix heavier = packMatrix(*w.matrix, perturbed);
    // The altered matrix needs its own rows and swapper, since those in w stay tied to the real
    // weights. The stop flag and the constraint are handed on, so this swapping obeys them too.
    TreeRows rows;
    rows.attach(heavier, heavier.ntax);
    Swapper swapper;
    swapper.attach(heavier, heavier.ntax);
    swapper.stop = w.stop;
    swapper.allowed = w.swapper.allowed;
    SearchTree trial = t;
    (void)swapToOptimum(trial, rows, swapper, w.how, rng);
    w.swapper.tried += swapper.tried;
    // The length under altered weights cannot be compared with `length`, so the tree is swapped
    // again under the real ones.
    const std::int64_t back = swapToOptimum(trial, w.rows, w.swapper, w.how, rng);
    // An equal length is accepted, which lets the rounds wander among equally short trees instead
    // of staying on one.
    if (back > length) return length;
    t = trial;
    return back;
}

std::int64_t driftCycle(Work& w, SearchTree& t, std::int64_t length, std::mt19937_64& rng) {
    if (w.stopped() || t.ntax < 5) return length;
    int lightest = 1;
    for (const int weight : w.request->weights)
        if (weight > 0) lightest = lightest == 1 ? weight : std::min(lightest, weight);
    const std::int64_t worse = 2 * static_cast<std::int64_t>(std::max(1, lightest));
    SearchTree trial = t;
    std::uniform_int_distribution<int> node(1, t.nodes() - 1);
    std::uniform_real_distribution<double> unit(0, 1);
    const int moves = std::max(4, t.ntax / 4);
    std::vector<Rearrangement> choices;
    // Tries that lead to no move count as well, so the loop ends even if nothing is ever accepted:
    // 40 taxa aim at 10 moves within 80 tries.
    for (int made = 0, tries = 0; made < moves && tries < 8 * moves && !w.stopped(); ++tries) {
        const int clip = node(rng);
        if (clip == trial.top) continue;
        // An accepted move makes the rows out of date, and w.rows.length serves below as the
        // length of the trial tree, so both passes are repeated for each clip.
        passDown(trial, w.rows);
        passUp(trial, w.rows);
        choices.clear();
        rearrangementsOfClip(trial, w.rows, w.swapper, w.how, clip, worse,
                             [&](const Rearrangement& r) {
                                 choices.push_back(r);
                                 return true;
                             });
        if (choices.empty()) continue;
        const Rearrangement& r =
            choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(rng)];
        // A longer tree is taken the less often the longer it is.
        const double extra = static_cast<double>(r.length - w.rows.length) /
                             static_cast<double>(std::max(1, lightest));
        // Equal or shorter trees are taken without a draw. An extra of 1 is taken with a chance of
        // about 0.37, an extra of 2 with about 0.14.
        if (extra > 0 && unit(rng) > std::exp(-extra)) continue;
        rearrange(trial, r);
        ++made;
    }
    const std::int64_t back = swapToOptimum(trial, w.rows, w.swapper, w.how, rng);
    if (back > length) return length;
    t = trial;
    return back;
}

std::int64_t sectorialRound(Work& w, SearchTree& t, std::int64_t length, std::mt19937_64& rng) {
    const int ntax = t.ntax;
    if (w.stopped() || ntax < 12) return length;
    passDown(t, w.rows);
    passUp(t, w.rows);
    const std::vector<std::vector<int>> below = leavesBelow(t, w.rows.order);
    // The upper limit is half the taxa, but at least 8 and at most 60: 12 taxa give 8, 100 give 50
    // and 200 give 60.
    const int smallest = 8, largest = std::min(60, std::max(smallest, ntax / 2));
    std::vector<int> candidates;
    for (int v = ntax; v < t.nodes(); ++v) {
        const int size = static_cast<int>(below[v].size());
        if (v != t.top && size >= smallest && size <= largest) candidates.push_back(v);
    }
    if (candidates.empty()) return length;
    const int c =
        candidates[std::uniform_int_distribution<std::size_t>(0, candidates.size() - 1)(rng)];
    const std::vector<int>& leaves = below[c];
    // The sector's matrix: the rest of the tree first, then the clade's taxa.
    std::vector<const std::uint64_t*> rows{w.rows.upOf(c)};
    std::vector<const std::int32_t*> vectors{w.rows.vupOf(c)};
    for (const int k : leaves) {
        rows.push_back(w.data->tip(k));
        vectors.push_back(w.data->tipVector(k));
    }
    const PackedMatrix sector = packOfRows(*w.data, rows, vectors);
    Work sub;
    // No constraint is handed to this swapper; runSearch turns sectors off when there is one.
    sub.attach(*w.matrix, sector, *w.request, *w.stop);
    sub.matrix = nullptr;  // no ratchet on a sector: its terminals are no matrix rows
    sub.how = w.how;
    // The clade as it stands, in the sector's numbering, for its length.
    SearchTree now;
    {
        std::unordered_map<int, int> leafIndex;
        for (std::size_t i = 0; i < leaves.size(); ++i)
            leafIndex[leaves[i]] = static_cast<int>(i) + 1;
        // One terminal more than the clade has leaves. A clade of 8 gives m = 9 and 2 * 9 - 2 = 16
        // nodes: terminals 0 to 8 and internal nodes 9 to 15, with c as 9.
        const int m = static_cast<int>(leaves.size()) + 1;
        now.ntax = m;
        now.parent.assign(static_cast<std::size_t>(2 * m - 2), -1);
        now.child.assign(static_cast<std::size_t>(2 * (2 * m - 2)), -1);
        const std::vector<int> inner = internalNodesOf(t, c);
        std::unordered_map<int, int> id;
        for (std::size_t i = 0; i < inner.size(); ++i) id[inner[i]] = m + static_cast<int>(i);
        auto mapped = [&](int x) { return x < ntax ? leafIndex.at(x) : id.at(x); };
        for (const int x : inner) {
            for (int side = 0; side < 2; ++side) {
                const int y = mapped(t.child[2 * x + side]);
                now.child[2 * id.at(x) + side] = y;
                now.parent[y] = id.at(x);
            }
        }
        now.top = id.at(c);
        // The clade hangs from terminal 0, which stands for the rest of the tree.
        now.parent[now.top] = 0;
    }
    // Measured on the sector's matrix, so it may be compared with other sector lengths but not
    // with `length`.
    const std::int64_t before = treeLength(now, sub.rows);
    SearchTree best = now;
    std::int64_t shortest = swapToOptimum(best, sub.rows, sub.swapper, sub.how, rng);
    // Besides the swapped clade, three fresh addition trees are tried, which can find resolutions
    // that swapping from the present one does not reach.
    for (int r = 0; r < 3 && !w.stopped(); ++r) {
        std::int64_t l = 0;
        SearchTree trial = randomAdditionTree(sub, rng, l);
        if (l < shortest) {
            shortest = l;
            best = trial;
        }
    }
    w.swapper.tried += sub.swapper.tried;
    // t has not been touched so far, so `length` still holds for it.
    if (shortest >= before) return length;
    std::vector<int> leafOf(static_cast<std::size_t>(best.ntax), -1);
    // Entry 0 stays -1: terminal 0 lies above best.top, so the graft, which goes down from there,
    // never looks it up.
    for (std::size_t i = 0; i < leaves.size(); ++i) leafOf[i + 1] = leaves[i];
    graft(t, c, best, best.top, leafOf);
    return swapToOptimum(t, w.rows, w.swapper, w.how, rng);
}

std::int64_t fuseInto(Work& w, SearchTree& t, std::int64_t length, const SearchTree& other,
                      std::mt19937_64& rng) {
    if (w.stopped() || t.ntax < 6) return length;
    std::vector<int> identity(static_cast<std::size_t>(t.ntax));
    std::iota(identity.begin(), identity.end(), 0);
    std::vector<int> order;
    postorder(other, order);
    const std::vector<std::vector<int>> theirs = leavesBelow(other, order);
    // Clades of the other tree by their sorted taxa. Sorting is needed because the order of the
    // leaves depends on how a clade is resolved.
    std::map<std::vector<int>, int> cladeOf;
    for (const int v : order) {
        if (v < other.ntax || v == other.top) continue;
        std::vector<int> key = theirs[v];
        std::sort(key.begin(), key.end());
        cladeOf[key] = v;
    }
    bool changed = false;
    // Clades replaced in the first pass can bring in groups that match the other tree, which the
    // second pass then sees.
    for (int pass = 0; pass < 2; ++pass) {
        postorder(t, order);
        const std::vector<std::vector<int>> ours = leavesBelow(t, order);
        // `ours` stays valid after a graft in this pass: a graft at v changes only nodes below v,
        // which postorder has already visited, and keeps the taxa of v itself.
        for (const int v : order) {
            if (v < t.ntax || v == t.top || ours[v].size() < 4) continue;
            std::vector<int> key = ours[v];
            std::sort(key.begin(), key.end());
            const auto it = cladeOf.find(key);
            if (it == cladeOf.end()) continue;
            SearchTree trial = t;
            graft(trial, v, other, it->second, identity);
            const std::int64_t l = treeLength(trial, w.rows);
            // Only a strictly shorter tree is taken, so a clade resolved alike in both trees
            // changes nothing.
            if (l < length) {
                t = trial;
                length = l;
                changed = true;
            }
        }
    }
    if (!changed) return length;
    return swapToOptimum(t, w.rows, w.swapper, w.how, rng);
}

}  // namespace arbrix::search
