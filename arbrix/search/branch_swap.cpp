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

bool sameSets(const std::uint64_t* a, const std::uint64_t* b, int words) {
    return std::equal(a, a + words, b);
}
bool sameVectors(const std::int32_t* a, const std::int32_t* b, int ints) {
    return std::equal(a, a + ints, b);
}

// The rest of the tree once v's subtree, hanging from u beside `sibling`,
// is taken out of t (t as detach left it; rows those of the whole tree,
// both passes). Only what clipping changes is worked out again: the sets
// from below on the path from the sibling's new parent up to the first
// node whose set comes out as it was, and the sets from above in the parts
// of the tree hanging from that path and below the sibling, each part as
// far down as its sets come out changed.
void clipRest(const SearchTree& t, int v, int u, int sibling, TreeRows& rows, Swapper& s) {
    const PackedMatrix& p = *rows.data;
    const Runs runs = runsOf(p);
    const bool vectored = p.vectors.count > 0;
    const int words = p.rowWords, ints = p.vectorInts();
    const int nodes = t.nodes();
    TreeRows& r = s.rest;
    s.restDown.resize(static_cast<std::size_t>(nodes));
    s.restUp.resize(static_cast<std::size_t>(nodes));
    s.restBranch.resize(static_cast<std::size_t>(nodes));
    s.restVectorDown.resize(static_cast<std::size_t>(nodes));
    s.restVectorUp.resize(static_cast<std::size_t>(nodes));
    s.restVectorBranch.resize(static_cast<std::size_t>(nodes));
    for (int x = 0; x < nodes; ++x) {
        s.restDown[x] = rows.downOf(x);
        s.restUp[x] = rows.upOf(x);
        s.restBranch[x] = rows.branchOf(x);
        s.restVectorDown[x] = rows.vdownOf(x);
        s.restVectorUp[x] = rows.vupOf(x);
        s.restVectorBranch[x] = rows.vbranchOf(x);
    }
    auto& down = s.restDown;
    auto& up = s.restUp;
    auto& vdown = s.restVectorDown;
    auto& vup = s.restVectorUp;
    auto setBranch = [&](int x) {
        (void)joinSets(runs, down[x], up[x], r.branchOf(x));
        s.restBranch[x] = r.branchOf(x);
        if (vectored) {
            branchVector(p.vectors, vdown[x], vup[x], r.vbranchOf(x));
            s.restVectorBranch[x] = r.vbranchOf(x);
        }
    };

    // From below: the path up from the sibling's new parent.
    std::vector<int>& path = s.restPath;  // the path's nodes, lowest first
    path.clear();
    std::int64_t below = rows.below[sibling];
    int changed = 0;  // path nodes whose set from below changed (the first ones)
    bool settled = false;
    for (int x = sibling; x != t.top;) {
        const int y = t.parent[x], o = t.sibling(x);
        path.push_back(y);
        std::int64_t cost = joinSets(runs, down[x], down[o], r.downOf(y));
        if (vectored) cost += joinVectors(p.vectors, vdown[x], vdown[o], r.vdownOf(y));
        below += rows.below[o] + cost;
        if (sameSets(r.downOf(y), rows.downOf(y), words) &&
            (!vectored || sameVectors(r.vdownOf(y), rows.vdownOf(y), ints))) {
            settled = true;
            s.restLength = rows.length - rows.below[y] + below;
            break;
        }
        down[y] = r.downOf(y);
        vdown[y] = r.vdownOf(y);
        ++changed;
        x = y;
    }
    if (!settled) {
        const int top = t.top;
        s.restLength =
            p.constantLength + below +
            meetCost(p, down[top], vdown[top], rows.downOf(0), rows.vdownOf(0), INT64_MAX);
    }

    // From above: below the sibling (its set from above is the clipped
    // node's), and beside the path.
    struct Pending {
        int node;
        const std::uint64_t *above, *beside;
        const std::int32_t *vabove, *vbeside;
    };
    std::vector<Pending> pending;
    auto descend = [&](int x) {
        if (x < t.ntax) return;
        const int a = t.left(x), b = t.right(x);
        pending.push_back({a, up[x], down[b], vup[x], vdown[b]});
        pending.push_back({b, up[x], down[a], vup[x], vdown[a]});
    };
    {
        const std::uint64_t* above = sibling == t.top ? rows.downOf(0) : rows.upOf(u);
        const std::int32_t* vabove = sibling == t.top ? rows.vdownOf(0) : rows.vupOf(u);
        if (!sameSets(above, rows.upOf(sibling), words) ||
            (vectored && !sameVectors(vabove, rows.vupOf(sibling), ints))) {
            up[sibling] = above;
            vup[sibling] = vabove;
            setBranch(sibling);
            descend(sibling);
        }
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        const int y = path[i], from = i == 0 ? sibling : path[i - 1];
        if (static_cast<int>(i) < changed) setBranch(y);
        const int o = t.sibling(from);
        pending.push_back({o, up[y], down[from], vup[y], vdown[from]});
    }
    while (!pending.empty()) {
        const Pending e = pending.back();
        pending.pop_back();
        const int x = e.node;
        (void)joinSets(runs, e.above, e.beside, r.upOf(x));
        if (vectored) (void)joinVectors(p.vectors, e.vabove, e.vbeside, r.vupOf(x));
        if (sameSets(r.upOf(x), rows.upOf(x), words) &&
            (!vectored || sameVectors(r.vupOf(x), rows.vupOf(x), ints)))
            continue;
        up[x] = r.upOf(x);
        vup[x] = r.vupOf(x);
        setBranch(x);
        descend(x);
    }

    // The rest's nodes in the tree's postorder, the clipped ones left out.
    s.clipped.assign(static_cast<std::size_t>(nodes), 0);
    s.clipped[u] = 1;
    std::vector<int> stack{v};
    while (!stack.empty()) {
        const int x = stack.back();
        stack.pop_back();
        s.clipped[x] = 1;
        if (x >= t.ntax) {
            stack.push_back(t.left(x));
            stack.push_back(t.right(x));
        }
    }
    s.restOrder.clear();
    for (const int x : rows.order)
        if (!s.clipped[x]) s.restOrder.push_back(x);
}

// The branches of the rest: every node of its postorder.
template <class Each>
void restBranches(const Swapper& s, Each&& each) {
    for (const int w : s.restOrder) each(w);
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
    clipRest(t, v, u, sibling, rows, s);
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
                const std::int64_t fixed = s.restLength + inside;
                restBranches(s, [&](int w) {
                    for (const int x : pb.nodes) {
                        ++s.tried;
                        const std::int64_t bound = best.length - 1 - fixed;
                        if (bound < 0) return;
                        const std::int64_t c =
                            meetCost(p, s.restBranch[w], s.restVectorBranch[w], s.part.branchOf(x),
                                     s.part.vbranchOf(x), bound);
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
        const std::int64_t fixed = s.restLength + inside;
        restBranches(s, [&](int w) {
            for (const int x : pb.nodes) {
                if (!going) return;
                // The subtree back where it was.
                if (w == sibling && x == v) continue;
                ++s.tried;
                const std::int64_t bound = limit - fixed;
                if (bound < 0) return;
                const std::int64_t c = meetCost(p, s.restBranch[w], s.restVectorBranch[w],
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

void rearrangementsOfClip(const SearchTree& tree, TreeRows& rows, Swapper& s, Swapping how,
                          int clip, std::int64_t within,
                          const std::function<bool(const Rearrangement&)>& found) {
    if (tree.ntax < 4 || clip <= 0 || clip == tree.top) return;
    SearchTree t = tree;
    PartBranches pb;
    (void)clipRearrangements(t, rows, s, how, clip, rows.length + within, pb, found);
}

}  // namespace arbrix::search
