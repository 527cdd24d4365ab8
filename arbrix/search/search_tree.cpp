/*
 * Builds, measures and converts the search's trees. A RootedTree enters through searchTreeOf,
 * which resolves it into neighbour lists that fromNeighbours roots on terminal 0; rootedOf leads
 * back out. For measuring, TreeRows must first be attached to a matrix; passDown then fills the
 * sets from below and the visiting order, and passUp reads both to fill the sets from above and
 * the branch sets. wagnerTree runs the two passes before each taxon it adds.
 */
#include "arbrix/search/search_tree.h"
#include "arbrix/search/mix.h"

#include <algorithm>

namespace arbrix::search {

namespace {

// An unrooted tree as neighbour lists made into a search tree from
// terminal 0; internal nodes are numbered afresh from ntax.
SearchTree fromNeighbours(int ntax, const std::vector<std::vector<int>>& next) {
    // Terminal 0 must have exactly one neighbour and each internal node three: one is where the
    // walk came from, the other two fill the child slots.
    SearchTree t;
    t.ntax = ntax;
    t.parent.assign(static_cast<std::size_t>(2 * ntax - 2), -1);
    t.child.assign(static_cast<std::size_t>(2 * (2 * ntax - 2)), -1);
    std::vector<int> number(next.size(), -1);
    for (int k = 0; k < ntax; ++k) number[k] = k;
    int fresh = ntax;
    // (node, came from), depth first from terminal 0.
    std::vector<std::pair<int, int>> stack;
    const int first = next[0].front();
    stack.push_back({first, 0});
    while (!stack.empty()) {
        const auto [v, from] = stack.back();
        stack.pop_back();
        if (number[v] < 0) number[v] = fresh++;
        const int id = number[v];
        t.parent[id] = number[from];
        if (from == 0) t.top = id;
        int slot = 0;
        for (const int w : next[v]) {
            if (w == from) continue;
            // Children get their numbers here, before they are visited, so that the parent's slot
            // can be written at once.
            if (number[w] < 0) number[w] = w < ntax ? w : fresh++;
            t.child[2 * id + slot++] = number[w];
            stack.push_back({w, v});
        }
    }
    return t;
}

}  // namespace

// Each node is listed before its children and the list is then reversed. With top 4 over 1 and 5,
// and 5 over 2 and 3, the walk gives 4, 5, 3, 2, 1 and the result is 1, 2, 3, 5, 4. Terminal 0 is
// not in it.
void postorder(const SearchTree& t, std::vector<int>& order) {
    order.clear();
    std::vector<int> stack{t.top};
    while (!stack.empty()) {
        const int v = stack.back();
        stack.pop_back();
        order.push_back(v);
        if (v >= t.ntax) {
            stack.push_back(t.left(v));
            stack.push_back(t.right(v));
        }
    }
    std::reverse(order.begin(), order.end());
}

// A side's hash is the XOR of its terminals' hashes, and the sides are added up, so neither left
// and right nor the numbers of internal nodes matter. Terminal 0 is on the far side of each split,
// which gives a split only one form. Terminal branches are left out, since they are the same in
// all trees of the same taxa.
TreeKey keyOf(const SearchTree& t) {
    std::vector<int> order;
    postorder(t, order);
    std::vector<std::uint64_t> side(static_cast<std::size_t>(t.nodes()), 0);
    TreeKey key;
    for (const int v : order) {
        if (v < t.ntax) {
            side[v] = mixBits(static_cast<std::uint64_t>(v) + 1);
            continue;
        }
        side[v] = side[t.left(v)] ^ side[t.right(v)];
        key.a += mixBits(side[v]);
        // A second sum over the same splits: two different trees are confused only if both sums
        // agree by chance.
        key.b += mixBits(side[v] ^ 0x5DEECE66Dull);
    }
    return key;
}

// Keeps a pointer to the pack, which must outlive the rows. The terminals' rows are copied once,
// and the passes write only internal nodes' down rows, so the same rows serve one tree after
// another.
void TreeRows::attach(const PackedMatrix& p, int ntax) {
    data = &p;
    const std::size_t nodes = static_cast<std::size_t>(std::max(2 * ntax - 2, ntax));
    down.assign(nodes * p.rowWords, 0);
    up.assign(nodes * p.rowWords, 0);
    branch.assign(nodes * p.rowWords, 0);
    vdown.assign(nodes * p.vectorInts(), 0);
    vup.assign(nodes * p.vectorInts(), 0);
    vbranch.assign(nodes * p.vectorInts(), 0);
    below.assign(nodes, 0);
    for (int k = 0; k < ntax; ++k) {
        std::copy(p.tip(k), p.tip(k) + p.rowWords, downOf(k));
        std::copy(p.tipVector(k), p.tipVector(k) + p.vectorInts(), vdownOf(k));
    }
}

void passDown(const SearchTree& t, TreeRows& rows) {
    const PackedMatrix& p = *rows.data;
    const Runs runs = runsOf(p);
    postorder(t, rows.order);
    for (const int v : rows.order) {
        if (v < t.ntax) continue;
        const int l = t.left(v), r = t.right(v);
        std::int64_t cost = joinSets(runs, rows.downOf(l), rows.downOf(r), rows.downOf(v));
        if (p.vectors.count > 0)
            cost += joinVectors(p.vectors, rows.vdownOf(l), rows.vdownOf(r), rows.vdownOf(v));
        rows.below[v] = rows.below[l] + rows.below[r] + cost;
    }
    // The nodes below top leave out terminal 0, so the join across its branch is added here. The
    // bound of INT64_MAX makes meetCost count in full.
    rows.length = p.constantLength + rows.below[t.top] +
                  meetCost(p, rows.downOf(t.top), rows.vdownOf(t.top), rows.downOf(0),
                           rows.vdownOf(0), INT64_MAX);
}

void passUp(const SearchTree& t, TreeRows& rows) {
    const PackedMatrix& p = *rows.data;
    const Runs runs = runsOf(p);
    // Beyond the branch above top there is only terminal 0, so its own set is the set from above.
    std::copy(rows.downOf(0), rows.downOf(0) + p.rowWords, rows.upOf(t.top));
    std::copy(rows.vdownOf(0), rows.vdownOf(0) + p.vectorInts(), rows.vupOf(t.top));
    // Parents first: a child's set from above joins its parent's set from above with its sibling's
    // set from below. The order is the one passDown left, so it must have run on this same tree.
    for (auto it = rows.order.rbegin(); it != rows.order.rend(); ++it) {
        const int v = *it;
        if (v >= t.ntax) {
            for (int side = 0; side < 2; ++side) {
                const int c = t.child[2 * v + side], s = t.child[2 * v + 1 - side];
                (void)joinSets(runs, rows.upOf(v), rows.downOf(s), rows.upOf(c));
                if (p.vectors.count > 0)
                    (void)joinVectors(p.vectors, rows.vupOf(v), rows.vdownOf(s), rows.vupOf(c));
            }
        }
        (void)joinSets(runs, rows.downOf(v), rows.upOf(v), rows.branchOf(v));
        if (p.vectors.count > 0)
            branchVector(p.vectors, rows.vdownOf(v), rows.vupOf(v), rows.vbranchOf(v));
    }
}

// The up and branch rows are not renewed and may still belong to an earlier tree; run passUp
// before reading them.
std::int64_t treeLength(const SearchTree& t, TreeRows& rows) {
    passDown(t, rows);
    return rows.length;
}

SearchTree wagnerTree(const PackedMatrix& p, const std::vector<int>& order, std::mt19937_64& rng,
                      TreeRows& rows) {
    const int ntax = p.ntax;
    SearchTree t;
    t.ntax = ntax;
    t.parent.assign(static_cast<std::size_t>(2 * ntax - 2), -1);
    t.child.assign(static_cast<std::size_t>(2 * (2 * ntax - 2)), -1);
    // Terminal 0 heads every tree; the order's first two others join it.
    std::vector<int> rest;
    for (const int k : order)
        if (k != 0) rest.push_back(k);
    int fresh = ntax;
    // Two taxa make a single branch without internal nodes, so top is itself a terminal.
    if (ntax == 2) {
        t.top = rest[0];
        t.parent[rest[0]] = 0;
        return t;
    }
    const int u = fresh++;
    t.top = u;
    t.parent[u] = 0;
    t.child[2 * u] = rest[0];
    t.child[2 * u + 1] = rest[1];
    t.parent[rest[0]] = t.parent[rest[1]] = u;
    for (std::size_t i = 2; i < rest.size(); ++i) {
        const int k = rest[i];
        // A new taxon can change sets all over the tree, so both passes are run again. The order
        // starts at top and so holds only nodes already joined; each stands for the branch above
        // it.
        passDown(t, rows);
        passUp(t, rows);
        std::int64_t best = INT64_MAX;
        int chosen = -1, ties = 0;
        for (const int v : rows.order) {
            const std::int64_t c =
                meetCost(p, rows.branchOf(v), rows.vbranchOf(v), p.tip(k), p.tipVector(k), best);
            // The best cost so far is the bound, so a count past it may be cut short but a tie is
            // exact. The second of equal branches replaces the first with chance 1/2, the third
            // with 1/3, which gives each the same chance.
            if (c < best) {
                best = c;
                chosen = v;
                ties = 1;
            } else if (c == best && std::uniform_int_distribution<int>(0, ties++)(rng) == 0) {
                chosen = v;
            }
        }
        t.attach(k, fresh++, chosen);
    }
    return t;
}

RootedTree rootedOf(const SearchTree& t, int outgroup) {
    const int ntax = t.ntax;
    std::vector<std::vector<int>> next(static_cast<std::size_t>(t.nodes()));
    for (int v = 0; v < t.nodes(); ++v) {
        if (v == 0) continue;
        next[v].push_back(t.parent[v]);
        next[t.parent[v]].push_back(v);
    }
    // Internal nodes numbered as they close, depth first from the outgroup's
    // neighbour, so each parent is above its children; the root comes last.
    std::vector<int> parent(static_cast<std::size_t>(2 * ntax + 1), 2 * ntax);
    // The ntax - 2 internal nodes take ntax to 2 * ntax - 3, so the root is next: for 4 taxa,
    // nodes 4 and 5, then root 6.
    const int root = 2 * ntax - 2;
    const int start = next[outgroup].front();
    parent[outgroup] = root;
    int fresh = ntax;
    struct Frame {
        int v, from, id;
        std::size_t i;
    };
    std::vector<int> number(static_cast<std::size_t>(t.nodes()), -1);
    std::vector<Frame> stack{
        {start, outgroup, -1, 0}
    };
    std::vector<std::pair<int, int>> links;  // (child node, parent node) in search numbering
    links.push_back({start, -1});
    while (!stack.empty()) {
        // This reference ends with any push_back, which may move the frames; hence the continue
        // straight after it.
        Frame& f = stack.back();
        if (f.v < ntax) {
            number[f.v] = f.v;
            stack.pop_back();
            continue;
        }
        if (f.i < next[f.v].size()) {
            const int w = next[f.v][f.i++];
            if (w == f.from) continue;
            links.push_back({w, f.v});
            stack.push_back({w, f.v, -1, 0});
            continue;
        }
        number[f.v] = fresh++;
        stack.pop_back();
    }
    // A parent closes after its children, so its number is known only now. The -1 marks the start
    // node, which hangs from the root beside the outgroup.
    for (const auto& [c, up] : links) parent[number[c]] = up < 0 ? root : number[up];
    parent[root] = root + 1;
    return rootedFromParents(ntax, root, parent);
}

SearchTree searchTreeOf(const RootedTree& r) {
    const int ntax = r.ntax;
    // Neighbour lists of the resolved tree: a node of k children becomes a
    // chain of k - 1 nodes; nodes without terminals below are left out and
    // nodes of one child passed through.
    std::vector<std::vector<int>> next(static_cast<std::size_t>(r.root + 1));
    std::vector<int> standIn(static_cast<std::size_t>(r.root + 1),
                             -1);  // the node a subtree hangs by
    for (int k = 0; k < ntax; ++k) standIn[k] = k;
    auto link = [&](int a, int b) {
        next[a].push_back(b);
        next[b].push_back(a);
    };
    auto fresh = [&] {
        next.emplace_back();
        return static_cast<int>(next.size()) - 1;
    };
    for (int v = ntax; v <= r.root; ++v) {
        std::vector<int> kids;
        for (int i = 0; i < r.childCount(v); ++i)
            if (standIn[r.childrenOf(v)[i]] >= 0) kids.push_back(standIn[r.childrenOf(v)[i]]);
        if (kids.empty()) continue;
        if (kids.size() == 1) {
            standIn[v] = kids[0];
            continue;
        }
        int joined = kids[0];
        for (std::size_t i = 1; i < kids.size(); ++i) {
            // The last node of the chain is v itself. For children a, b, c, d, a new x joins a and
            // b, a new y joins x and c, and v joins y and d.
            const int w = (i + 1 == kids.size()) ? v : fresh();
            link(w, joined);
            link(w, kids[i]);
            joined = w;
        }
        standIn[v] = v;
    }
    // The root joins two parts: made one branch.
    const int top = standIn[r.root];
    // Without its root the tree has ntax - 2 internal nodes, as many as fromNeighbours has room
    // for. The cleared node can no longer be reached, so it gets no number.
    if (top >= ntax && next[top].size() == 2) {
        const int a = next[top][0], b = next[top][1];
        next[top].clear();
        std::replace(next[a].begin(), next[a].end(), top, b);
        std::replace(next[b].begin(), next[b].end(), top, a);
    }
    return fromNeighbours(ntax, next);
}

}  // namespace arbrix::search
