#pragma once
// Test helpers: small matrices of our own, every unrooted binary tree of a
// few taxa, and Fitch's count written out plainly, as the exhaustive
// reference that resampling and Bremer support are checked against.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "arbrix/tree/consensus.h"
#include "arbrix/tree/tree.h"
#include "core/data_matrix.h"

namespace arbrix::support::testing {

// Rows of digits (or "?") for the taxa, every character nonadditive,
// weight 1, active.
inline core::DataMatrix matrixOf(const std::vector<std::string>& rows) {
    core::DataMatrix m;
    const int ntax = static_cast<int>(rows.size());
    const int nchar = static_cast<int>(rows.front().size());
    if (core::allocateMatrix(m, core::CellForm::stateSets, ntax, nchar) != core::Error::none)
        std::abort();
    m.matrixRead = true;
    for (int k = 0; k < ntax; ++k) {
        m.taxonNames[k] = std::string(1, static_cast<char>('A' + k));
        for (int c = 0; c < nchar; ++c) {
            const char ch = rows[k][c];
            const core::StateSet cell =
                ch == '?' ? core::missingSet : static_cast<core::StateSet>(1u << (ch - '0'));
            core::setStateCell(m, k, c, cell);
            if (ch != '?')
                m.characters[c].highestState = std::max(m.characters[c].highestState, ch - '0');
        }
    }
    for (int c = 0; c < nchar; ++c) m.characters[c].nonadditive = true;
    return m;
}

// Every unrooted binary tree of the taxa, each rooted on taxon 0 (its root
// has taxon 0 and the rest as children), by adding taxa one at a time on
// every branch.
inline std::vector<Tree> everyTree(int ntax) {
    // Unrooted trees as edge lists; internal nodes numbered from ntax.
    struct Unrooted {
        std::vector<std::pair<int, int>> edges;
        int nextNode;
    };
    std::vector<Unrooted> trees = {
        {{{0, ntax}, {1, ntax}, {2, ntax}}, ntax + 1}
    };
    for (int k = 3; k < ntax; ++k) {
        std::vector<Unrooted> grown;
        for (const Unrooted& u : trees)
            for (std::size_t e = 0; e < u.edges.size(); ++e) {
                Unrooted g = u;
                const auto [a, b] = g.edges[e];
                const int mid = g.nextNode++;
                g.edges[e] = {a, mid};
                g.edges.push_back({mid, b});
                g.edges.push_back({k, mid});
                grown.push_back(std::move(g));
            }
        trees = std::move(grown);
    }
    std::vector<Tree> out;
    for (const Unrooted& u : trees) {
        std::vector<std::vector<int>> near(static_cast<std::size_t>(u.nextNode));
        for (const auto& [a, b] : u.edges) near[a].push_back(b), near[b].push_back(a);
        std::vector<int> tokens = {-1, 0};
        std::function<void(int, int)> walk = [&](int v, int from) {
            if (v < ntax) {
                tokens.push_back(v);
                return;
            }
            tokens.push_back(-1);
            for (const int w : near[v])
                if (w != from) walk(w, v);
            tokens.push_back(-2);
        };
        walk(near[0].front(), 0);
        tokens.push_back(-2);
        Tree t;
        if (allocateTree(t, ntax) != core::Error::none) std::abort();
        if (buildTreeFromTokens(t, ntax, tokens) != core::Error::none) std::abort();
        rebuildChildren(t);
        computeLeafCounts(t);
        out.push_back(std::move(t));
    }
    return out;
}

// Fitch's count with the given weights (an empty list: every weight 1).
inline long fitchLength(const Tree& t, const core::DataMatrix& m, const std::vector<int>& weights) {
    long length = 0;
    std::vector<core::StateSet> sets(static_cast<std::size_t>(t.root) + 1);
    for (int c = 0; c < m.nchar; ++c) {
        const int w = weights.empty() ? 1 : weights[c];
        if (w == 0) continue;
        for (int node = 0; node <= t.root; ++node) {
            if (node < t.ntax) {
                sets[node] = core::stateCell(m, node, c);
                continue;
            }
            core::StateSet meet = 0xFFFF, join = 0;
            for (int i = 0; i < t.childCount[node]; ++i) {
                const core::StateSet s = sets[childAt(t, node, i)];
                join |= s;
                if ((meet & s) == 0) {
                    length += w;
                    meet = join;  // two children: the union; no more needed here
                } else {
                    meet &= s;
                }
            }
            sets[node] = meet;
        }
    }
    return length;
}

struct Shortest {
    long length = -1;
    std::vector<Tree> trees;
};

inline Shortest shortestTrees(const std::vector<Tree>& all, const core::DataMatrix& m,
                              const std::vector<int>& weights) {
    Shortest s;
    for (const Tree& t : all) {
        const long l = fitchLength(t, m, weights);
        if (s.length >= 0 && l > s.length) continue;
        if (l < s.length || s.length < 0) s.trees.clear();
        s.length = l;
        s.trees.push_back(t);
    }
    return s;
}

}  // namespace arbrix::support::testing
