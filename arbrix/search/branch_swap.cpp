#include "arbrix/search/branch_swap.h"

#include <algorithm>
#include <numeric>

namespace arbrix::search {

namespace {

// The subtree rooted at v rerooted on the branch above x (x below one of
// v's children): the path from x up to v turns round and v, reused, joins x
// and its old parent.
void rerootSubtree(SearchTree& t, int v, int x) {
    std::vector<int> path{x};
    while (path.back() != v) path.push_back(t.parent[path.back()]);
    const int k = static_cast<int>(path.size()) - 1;
    const int o = t.left(v) == path[k - 1] ? t.right(v) : t.left(v);
    for (int i = 1; i <= k - 1; ++i) {
        const int y = path[i];
        const int instead = i < k - 1 ? path[i + 1] : o;
        t.replaceChild(y, path[i - 1], instead);
        t.parent[instead] = y;
    }
    t.child[2 * v] = x;
    t.child[2 * v + 1] = path[1];
    t.parent[x] = v;
    t.parent[path[1]] = v;
}

// The clipped subtree's branches with their sets as the subtree seen from
// each would pass them up: the branch of its root first, then (for TBR)
// every branch below its root's children.
struct PartBranches {
    std::vector<int> nodes;
};

void partBranches(const SearchTree& t, int v, const TreeRows& rows, TreeRows& part, Swapping how,
                  PartBranches& out) {
    const PackedMatrix& p = *rows.data;
    const Runs runs = runsOf(p);
    out.nodes.clear();
    out.nodes.push_back(v);
    std::copy(rows.downOf(v), rows.downOf(v) + p.rowWords, part.branchOf(v));
    std::copy(rows.vdownOf(v), rows.vdownOf(v) + p.vectorInts(), part.vbranchOf(v));
    if (how == Swapping::spr || v < t.ntax) return;
    const int a = t.left(v), b = t.right(v);
    // part.up: the rest of the subtree seen from each node's branch.
    std::copy(rows.downOf(b), rows.downOf(b) + p.rowWords, part.upOf(a));
    std::copy(rows.downOf(a), rows.downOf(a) + p.rowWords, part.upOf(b));
    std::copy(rows.vdownOf(b), rows.vdownOf(b) + p.vectorInts(), part.vupOf(a));
    std::copy(rows.vdownOf(a), rows.vdownOf(a) + p.vectorInts(), part.vupOf(b));
    std::vector<int> stack{a, b};
    while (!stack.empty()) {
        const int y = stack.back();
        stack.pop_back();
        if (y < t.ntax) continue;
        for (int side = 0; side < 2; ++side) {
            const int c = t.child[2 * y + side], s = t.child[2 * y + 1 - side];
            (void)joinSets(runs, part.upOf(y), rows.downOf(s), part.upOf(c));
            if (p.vectors.count > 0)
                (void)joinVectors(p.vectors, part.vupOf(y), rows.vdownOf(s), part.vupOf(c));
            (void)joinSets(runs, rows.downOf(c), part.upOf(c), part.branchOf(c));
            if (p.vectors.count > 0) {
                branchVector(p.vectors, rows.vdownOf(c), part.vupOf(c), part.vbranchOf(c));
                passUpPoint(p.vectors, part.vbranchOf(c));
            }
            out.nodes.push_back(c);
            stack.push_back(c);
        }
    }
}

// The branches of the rest: every node the rest's postorder holds, but
// terminal 0 (whose branch is top's).
template <class Each>
void restBranches(const TreeRows& rest, Each&& each) {
    for (const int w : rest.order)
        if (w != 0) each(w);
}

// Clips v and hands `each` the rest's and the part's rows; the tree is as it
// was when it returns.
template <class Each>
void withClipped(SearchTree& t, int v, TreeRows& rows, Swapper& s, Swapping how, PartBranches& pb,
                 Each&& each) {
    const int u = t.parent[v];
    const int sibling = t.sibling(v);
    const bool wasLeft = t.left(u) == v;
    (void)t.detach(v);
    passDown(t, s.rest);
    passUp(t, s.rest);
    partBranches(t, v, rows, s.part, how, pb);
    each(u, sibling);
    // Back as it was, child order too.
    t.attach(v, u, sibling);
    if (wasLeft) std::swap(t.child[2 * u], t.child[2 * u + 1]);
}

std::vector<int> clipOrder(const SearchTree& t, std::mt19937_64& rng) {
    std::vector<int> clips;
    for (int v = 1; v < t.nodes(); ++v)
        if (v != t.top) clips.push_back(v);
    std::shuffle(clips.begin(), clips.end(), rng);
    return clips;
}

}  // namespace

void Swapper::attach(const PackedMatrix& p, int ntax) {
    data = &p;
    rest.attach(p, ntax);
    part.attach(p, ntax);
}

void rearrange(SearchTree& t, const Rearrangement& r) {
    const int u = t.detach(r.clip);
    if (r.reroot != r.clip) rerootSubtree(t, r.clip, r.reroot);
    t.attach(r.clip, u, r.onto);
}

std::int64_t swapToOptimum(SearchTree& t, TreeRows& rows, Swapper& s, Swapping how,
                           std::mt19937_64& rng) {
    const PackedMatrix& p = *s.data;
    passDown(t, rows);
    passUp(t, rows);
    if (t.ntax < 4) return rows.length;
    PartBranches pb;
    // Under a constraint, a tree it does not allow counts as longer than any.
    bool allowedHere = !s.allowed || s.allowed(t);
    // The tree as it stands before a clip: while its places are tried the
    // subtree is off it.
    SearchTree whole;
    auto allows = [&](const Rearrangement& r) {
        if (!s.allowed) return true;
        SearchTree after = whole;
        rearrange(after, r);
        return s.allowed(after);
    };
    for (bool better = true; better;) {
        better = false;
        for (const int v : clipOrder(t, rng)) {
            if (s.stop != nullptr && s.stop->load(std::memory_order_relaxed)) return rows.length;
            // A move onto the top branch makes another node the top.
            if (v == t.top) continue;
            Rearrangement best;
            best.length = allowedHere ? rows.length : INT64_MAX / 4;
            if (s.allowed) whole = t;
            const std::int64_t inside = rows.below[v];
            withClipped(t, v, rows, s, how, pb, [&](int, int) {
                const std::int64_t fixed = s.rest.length + inside;
                restBranches(s.rest, [&](int w) {
                    for (const int x : pb.nodes) {
                        ++s.tried;
                        const std::int64_t bound = best.length - 1 - fixed;
                        if (bound < 0) return;
                        const std::int64_t c = meetCost(p, s.rest.branchOf(w), s.rest.vbranchOf(w),
                                                        s.part.branchOf(x), s.part.vbranchOf(x), bound);
                        if (c <= bound && allows({v, x, w, fixed + c})) best = {v, x, w, fixed + c};
                    }
                });
            });
            if (best.clip < 0) continue;
            rearrange(t, best);
            passDown(t, rows);
            passUp(t, rows);
            better = true;
            allowedHere = true;
        }
    }
    return rows.length;
}

namespace {

bool clipRearrangements(SearchTree& t, TreeRows& rows, Swapper& s, Swapping how, int v,
                        std::int64_t limit, PartBranches& pb,
                        const std::function<bool(const Rearrangement&)>& found) {
    const PackedMatrix& p = *s.data;
    bool going = true;
    const std::int64_t inside = rows.below[v];
    withClipped(t, v, rows, s, how, pb, [&](int, int sibling) {
        const std::int64_t fixed = s.rest.length + inside;
        restBranches(s.rest, [&](int w) {
            for (const int x : pb.nodes) {
                if (!going) return;
                // The subtree back where it was.
                if (w == sibling && x == v) continue;
                ++s.tried;
                const std::int64_t bound = limit - fixed;
                if (bound < 0) return;
                const std::int64_t c = meetCost(p, s.rest.branchOf(w), s.rest.vbranchOf(w),
                                                s.part.branchOf(x), s.part.vbranchOf(x), bound);
                if (c <= bound) going = found({v, x, w, fixed + c});
            }
        });
    });
    return going;
}

}  // namespace

void everyRearrangement(const SearchTree& tree, TreeRows& rows, Swapper& s, Swapping how,
                        std::int64_t within,
                        const std::function<bool(const Rearrangement&)>& found) {
    if (tree.ntax < 4) return;
    SearchTree t = tree;
    PartBranches pb;
    for (int v = 1; v < t.nodes(); ++v) {
        if (v == t.top) continue;
        if (s.stop != nullptr && s.stop->load(std::memory_order_relaxed)) return;
        if (!clipRearrangements(t, rows, s, how, v, rows.length + within, pb, found)) return;
    }
}

void rearrangementsOfClip(const SearchTree& tree, TreeRows& rows, Swapper& s, Swapping how, int clip,
                          std::int64_t within,
                          const std::function<bool(const Rearrangement&)>& found) {
    if (tree.ntax < 4 || clip <= 0 || clip == tree.top) return;
    SearchTree t = tree;
    PartBranches pb;
    (void)clipRearrangements(t, rows, s, how, clip, rows.length + within, pb, found);
}

}  // namespace arbrix::search
