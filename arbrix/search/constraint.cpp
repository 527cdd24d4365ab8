/*
 * Turns groups of taxa into one comparable form and tests whether a tree has a branch that parts
 * one off. converseConstraint stores each group as its side without terminal 0, with a hash;
 * lacksEvery builds the same hashes up the tree and checks the taxa themselves on a match. The two
 * agree only because both use taxonHash and leave terminal 0 out.
 */
#include "arbrix/search/constraint.h"

#include "arbrix/search/mix.h"

namespace arbrix::search {

namespace {

std::uint64_t taxonHash(int k) {
    return mixBits(static_cast<std::uint64_t>(k) * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull);
}

// A group may have fewer words than the taxa need; taxa past its end count as absent.
bool holds(const std::vector<std::uint64_t>& s, int k) {
    const auto word = static_cast<std::size_t>(k) / 64;
    return word < s.size() && ((s[word] >> (k % 64)) & 1);
}

}  // namespace

ConverseConstraint converseConstraint(const std::vector<std::vector<std::uint64_t>>& groups,
                                      int ntax) {
    ConverseConstraint c;
    c.ntax = ntax;
    const std::size_t words = (static_cast<std::size_t>(ntax) + 63) / 64;
    for (const std::vector<std::uint64_t>& g : groups) {
        std::vector<std::uint64_t> side(words, 0);
        // With five taxa, 0b00011 holds taxon 0, so its complement 0b11100 is stored, just as if
        // 0b11100 had been given.
        const bool flip = holds(g, 0);
        int count = 0;
        std::uint64_t hash = 0;
        for (int k = 0; k < ntax; ++k) {
            if (holds(g, k) == flip) continue;
            side[static_cast<std::size_t>(k) / 64] |= std::uint64_t{1} << (k % 64);
            hash ^= taxonHash(k);
            ++count;
        }
        if (count < 2 || count > ntax - 2) continue;
        c.sides.push_back(std::move(side));
        c.hashes.push_back(hash);
    }
    return c;
}

bool lacksEvery(const ConverseConstraint& c, const SearchTree& t) {
    if (c.empty()) return true;
    std::vector<int> order;
    postorder(t, order);
    // Every node below the top stands for the side of its branch without
    // terminal 0, which sits above everything.
    std::vector<std::uint64_t> hash(static_cast<std::size_t>(t.nodes()), 0);
    for (const int v : order) {
        // Postorder has both children's hashes ready, and their taxa are disjoint, so XOR gives
        // the hash of the union.
        hash[v] = v < t.ntax ? taxonHash(v) : hash[t.left(v)] ^ hash[t.right(v)];
        if (v < t.ntax) continue;
        for (std::size_t i = 0; i < c.hashes.size(); ++i) {
            // below has only the words of the stored side, so the constraint must be built for the
            // tree's own ntax.
            if (hash[v] != c.hashes[i]) continue;
            // The hash matched: the taxa below say for certain.
            std::vector<std::uint64_t> below(c.sides[i].size(), 0);
            std::vector<int> stack{v};
            while (!stack.empty()) {
                const int x = stack.back();
                stack.pop_back();
                if (x < t.ntax) {
                    below[static_cast<std::size_t>(x) / 64] |= std::uint64_t{1} << (x % 64);
                    continue;
                }
                stack.push_back(t.left(x));
                stack.push_back(t.right(x));
            }
            if (below == c.sides[i]) return false;
        }
    }
    return true;
}

}  // namespace arbrix::search
