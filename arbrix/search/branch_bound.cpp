/*
 * Searches trees exhaustively by depth-first insertion: each level puts the next taxon of a fixed
 * order on every branch that keeps the length within the bound, recurses, and takes it off again.
 * branchAndBound computes that order first and lowers the bound through its completion callback,
 * which the levels still open above then obey. everyTree drives the same Builder with a bound too
 * large to cut. One tree is edited in place throughout, so a callback that wants to keep it must
 * copy it.
 */
#include "arbrix/search/branch_bound.h"

#include <algorithm>

namespace arbrix::search {

namespace {

struct Builder {
    const PackedMatrix* p = nullptr;
    std::vector<int> order;
    std::vector<TreeRows> rows;  // one per level
    SearchTree t;
    std::int64_t bound = 0;
    bool collect = true;  // keep trees equal to the bound
    const std::atomic<bool>* stop = nullptr;
    std::int64_t built = 0;
    std::function<void(const SearchTree&, std::int64_t)> complete;
    bool stopped = false;

    void insert(int tax, int v, int w) { t.attach(tax, w, v); }
    // Undoes the matching insert, and must run before the next branch is tried, since the places
    // were priced on the tree without tax. The parents go back to -1, the value start gives nodes
    // not in the tree.
    void remove(int tax, int w) {
        (void)t.detach(tax);
        t.parent[tax] = t.parent[w] = -1;
    }

    void extend(int k, std::int64_t length) {
        const int n = p->ntax;
        if (k == n) {
            complete(t, length);
            return;
        }
        // The flag is polled at every 1024th partial tree only; everyTree leaves stop null and
        // cannot be interrupted.
        if ((++built & 1023) == 0 && stop != nullptr && stop->load(std::memory_order_relaxed))
            stopped = true;
        if (stopped) return;
        const int tax = order[k];
        TreeRows& r = rows[k];
        passDown(t, r);
        passUp(t, r);
        std::vector<std::pair<std::int64_t, int>> places;
        for (const int v : r.order) {
            // Node v stands for the branch above it. Terminal 0 is the root and has none; its own
            // branch is the one above t.top.
            if (v == 0) continue;
            const std::int64_t room = bound - length;
            const std::int64_t c = meetCost(*p, r.branchOf(v), r.vbranchOf(v), p->tip(tax),
                                            p->tipVector(tax), collect ? room : room - 1);
            // All places are priced before the tree changes, then tried cheapest first, so that a
            // short complete tree can lower the bound early.
            if (length + c < bound || (collect && length + c == bound))
                places.push_back({length + c, v});
        }
        std::sort(places.begin(), places.end());
        // The third taxon added after the start uses its own internal node too: k = 3 gives n + 1
        // and k = n - 1 gives 2n - 3, the last slot.
        const int w = n + k - 2;
        for (const auto& [l, v] : places) {
            // The bound may have dropped since the places were listed. With places at 18 and 20
            // under a bound of 20, a complete tree of 18 found below the first rules out the
            // second.
            if (l > bound || (!collect && l == bound)) continue;
            insert(tax, v, w);
            extend(k + 1, l);
            remove(tax, w);
            if (stopped) return;
        }
    }

    // Needs at least three taxa with terminal 0 first in the order, as node n is hung from 0 with
    // the next two taxa as its children.
    void start(const std::vector<int>& taxa) {
        const int n = p->ntax;
        order = taxa;
        rows.resize(static_cast<std::size_t>(n));
        for (TreeRows& r : rows) r.attach(*p, n);
        t.ntax = n;
        t.parent.assign(static_cast<std::size_t>(2 * n - 2), -1);
        t.child.assign(static_cast<std::size_t>(2 * (2 * n - 2)), -1);
        const int u = n;
        t.top = u;
        t.parent[u] = 0;
        t.child[2 * u] = order[1];
        t.child[2 * u + 1] = order[2];
        t.parent[order[1]] = t.parent[order[2]] = u;
        extend(3, treeLength(t, rows[0]));
    }
};

// Terminal 0, the two taxa farthest from it and each other, then each next
// the one whose best place on the tree so far costs most.
std::vector<int> additionOrder(const PackedMatrix& p) {
    const int n = p.ntax;
    std::vector<int> order{0};
    std::vector<char> used(static_cast<std::size_t>(n), 0);
    used[0] = 1;
    auto cost = [&](int a, int b) {
        return meetCost(p, p.tip(a), p.tipVector(a), p.tip(b), p.tipVector(b), INT64_MAX);
    };
    int first = 1;
    for (int k = 1; k < n; ++k)
        if (cost(0, k) > cost(0, first)) first = k;
    order.push_back(first);
    used[first] = 1;
    TreeRows rows;
    rows.attach(p, n);
    SearchTree t;
    t.ntax = n;
    t.parent.assign(static_cast<std::size_t>(2 * n - 2), -1);
    t.child.assign(static_cast<std::size_t>(2 * (2 * n - 2)), -1);
    int second = -1;
    std::int64_t worst = -1;
    for (int k = 1; k < n; ++k) {
        if (used[k]) continue;
        const std::int64_t c = cost(0, k) + cost(first, k);
        if (c > worst) worst = c, second = k;
    }
    order.push_back(second);
    used[second] = 1;
    t.top = n;
    t.parent[n] = 0;
    t.child[2 * n] = first;
    t.child[2 * n + 1] = second;
    t.parent[first] = t.parent[second] = n;
    for (int placed = 3; placed < n; ++placed) {
        passDown(t, rows);
        passUp(t, rows);
        int pick = -1, at = -1;
        std::int64_t most = -1;
        for (int k = 1; k < n; ++k) {
            if (used[k]) continue;
            std::int64_t least = INT64_MAX;
            int where = -1;
            for (const int v : rows.order) {
                if (v == 0) continue;
                // Passing least as the limit lets the pricing give up on a branch that cannot
                // improve on the best so far.
                const std::int64_t c = meetCost(p, rows.branchOf(v), rows.vbranchOf(v), p.tip(k),
                                                p.tipVector(k), least);
                if (c < least) least = c, where = v;
            }
            // Takes the largest of the minima: if the best places of two taxa cost 4 and 7, the
            // second is added next, at the branch already remembered.
            if (least > most) most = least, pick = k, at = where;
        }
        used[pick] = 1;
        order.push_back(pick);
        t.attach(pick, n + placed - 2, at);
    }
    return order;
}

}  // namespace

ExactSearch branchAndBound(const PackedMatrix& p, std::int64_t upper, int keep,
                           const std::atomic<bool>& stop,
                           const std::function<bool(const SearchTree&)>& accept) {
    ExactSearch out;
    out.length = upper;
    if (p.ntax < 3) return out;
    Builder b;
    b.p = &p;
    b.bound = upper;
    b.stop = &stop;
    b.complete = [&](const SearchTree& t, std::int64_t length) {
        // A refused tree must not lower the bound, or accepted trees longer than it would be cut.
        if (accept && !accept(t)) return;
        if (length < b.bound) {
            b.bound = length;
            out.trees.clear();
            out.found = 0;
        }
        // Counts ties even when keep is reached, so found can exceed the number of trees stored.
        ++out.found;
        if (static_cast<int>(out.trees.size()) < keep) out.trees.push_back(t);
    };
    b.start(additionOrder(p));
    out.length = b.bound;
    out.complete = !b.stopped;
    out.partialTrees = b.built;
    return out;
}

void everyTree(const PackedMatrix& p,
               const std::function<void(const SearchTree&, std::int64_t)>& each) {
    if (p.ntax < 3) return;
    Builder b;
    b.p = &p;
    // The callback never lowers this, so 5 taxa give 3 * 5 = 15 trees. The quarter leaves headroom
    // when costs are added to lengths.
    b.bound = INT64_MAX / 4;
    b.complete = each;
    std::vector<int> order(static_cast<std::size_t>(p.ntax));
    for (int k = 0; k < p.ntax; ++k) order[k] = k;
    b.start(order);
}

}  // namespace arbrix::search
