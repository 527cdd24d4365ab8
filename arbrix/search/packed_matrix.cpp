#include "arbrix/search/packed_matrix.h"

#include <algorithm>
#include <bit>

#include "arbrix/search/literal_length.h"

namespace arbrix::search {

namespace {

constexpr std::int32_t farAway = 1 << 20;  // a state the cell does not allow

enum class Kind { nonadditive, threshold };

// One bit of a word: a nonadditive character, or one threshold of an
// additive one.
struct Unit {
    int character = 0;
    Kind kind = Kind::nonadditive;
    int threshold = 0;  // threshold units: "state >= threshold"
    int planes = 2;
    int weight = 1;
};

// The planes a cell sets for a unit, as a mask of plane bits.
unsigned planeBits(const Unit& u, unsigned cell) {
    const unsigned all = u.planes >= 32 ? ~0u : (1u << u.planes) - 1u;
    if (cell == anyState || cell == 0) return all;
    if (u.kind == Kind::nonadditive) return cell & all;
    const int low = std::countr_zero(cell);
    const int high = 31 - std::countl_zero(cell);
    if (low >= u.threshold) return 2u;  // state >= t for certain
    if (high < u.threshold) return 1u;  // state < t for certain
    return 3u;
}

// Per character: the states its coded cells use, and whether every coded
// cell is an interval. One pass over the rows.
void columnSummary(const core::DataMatrix& m, std::vector<unsigned>& states,
                   std::vector<std::uint8_t>& intervals) {
    states.assign(static_cast<std::size_t>(m.nchar), 0);
    intervals.assign(static_cast<std::size_t>(m.nchar), 1);
    for (int t = 0; t < m.ntax; ++t) {
        for (int c = 0; c < m.nchar; ++c) {
            const unsigned s = cellSet(m, t, c);
            if (s == anyState || s == 0) continue;
            states[c] |= s;
            // s + its lowest bit is a power of two exactly for a run of bits.
            const unsigned x = s + (s & (0u - s));
            if ((x & (x - 1)) != 0) intervals[c] = 0;
        }
    }
}

// Steps of a unit that are the same on every tree, or -1 when its steps
// depend on the tree: at most one state held by two or more taxa, and no
// cell uncertain between some of its states only.
int constantSteps(const core::DataMatrix& m, const Unit& u) {
    const unsigned all = u.planes >= 32 ? ~0u : (1u << u.planes) - 1u;
    int counts[32] = {};
    for (int t = 0; t < m.ntax; ++t) {
        const unsigned bits = planeBits(u, cellSet(m, t, u.character));
        if (bits == all) continue;
        if (!std::has_single_bit(bits)) return -1;
        ++counts[std::countr_zero(bits)];
    }
    int seen = 0, shared = 0;
    for (int k = 0; k < u.planes; ++k) {
        seen += counts[k] > 0;
        shared += counts[k] > 1;
    }
    if (shared > 1) return -1;
    return std::max(0, seen - 1);
}

}  // namespace

PackRequest searchRequest(const core::DataMatrix& m) {
    PackRequest r;
    r.weights.resize(static_cast<std::size_t>(m.nchar));
    for (int c = 0; c < m.nchar; ++c)
        r.weights[c] = m.characters[c].deactivated ? 0 : m.characters[c].weight;
    r.dropUninformative = true;
    return r;
}

PackRequest everyCharacter(const core::DataMatrix& m) {
    PackRequest r;
    r.weights.assign(static_cast<std::size_t>(m.nchar), 1);
    return r;
}

void passUpLinear(std::int32_t* costs, int states) {
    for (int s = 1; s < states; ++s) costs[s] = std::min(costs[s], costs[s - 1] + 1);
    for (int s = states - 2; s >= 0; --s) costs[s] = std::min(costs[s], costs[s + 1] + 1);
}

PackedMatrix packMatrix(const core::DataMatrix& m, const PackRequest& request) {
    PackedMatrix p;
    p.ntax = m.ntax;
    p.nchar = m.nchar;
    std::vector<unsigned> states;
    std::vector<std::uint8_t> intervals;
    columnSummary(m, states, intervals);

    std::vector<Unit> units;
    std::vector<int> vectorCharacters;
    for (int c = 0; c < m.nchar; ++c) {
        const int weight = request.weights[c];
        if (weight <= 0 || std::popcount(states[c]) < 2) continue;
        const int low = std::countr_zero(states[c]);
        const int high = 31 - std::countl_zero(states[c]);
        if (m.characters[c].nonadditive) {
            units.push_back({c, Kind::nonadditive, 0, high + 1, weight});
        } else if (intervals[c]) {
            for (int t = low + 1; t <= high; ++t) units.push_back({c, Kind::threshold, t, 2, weight});
        } else {
            vectorCharacters.push_back(c);
        }
    }
    if (request.dropUninformative) {
        std::erase_if(units, [&](const Unit& u) {
            const int steps = constantSteps(m, u);
            if (steps < 0) return false;
            p.constantLength += static_cast<std::int64_t>(steps) * u.weight;
            return true;
        });
    }
    // Words of one weight and one state count; the order of characters in
    // them is otherwise that of the matrix.
    std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
        if (a.weight != b.weight) return a.weight < b.weight;
        return a.planes < b.planes;
    });
    std::vector<std::vector<Unit>> wordUnits;
    for (const Unit& u : units) {
        if (wordUnits.empty() || wordUnits.back().size() == bitsPerWord ||
            wordUnits.back().front().weight != u.weight || wordUnits.back().front().planes != u.planes)
            wordUnits.emplace_back();
        wordUnits.back().push_back(u);
    }
    p.wordCount = static_cast<int>(wordUnits.size());
    std::vector<int> runOf;  // per word
    int offset = 0;
    for (int w = 0; w < p.wordCount; ++w) {
        const Unit& first = wordUnits[w].front();
        if (p.runs.empty() || p.runs.back().planes != first.planes || p.runs.back().weight != first.weight) {
            if (!p.runs.empty()) offset += p.runs.back().planes * p.runs.back().words;
            p.runs.push_back({first.planes, first.weight, offset, 0, w});
        }
        ++p.runs.back().words;
        runOf.push_back(static_cast<int>(p.runs.size()) - 1);
        for (int b = 0; b < bitsPerWord; ++b)
            p.slotCharacter.push_back(b < static_cast<int>(wordUnits[w].size()) ? wordUnits[w][b].character : -1);
    }
    if (!p.runs.empty()) offset += p.runs.back().planes * p.runs.back().words;
    p.rowWords = offset;
    p.tips.assign(static_cast<std::size_t>(m.ntax) * static_cast<std::size_t>(offset), 0);
    for (int t = 0; t < m.ntax; ++t) {
        std::uint64_t* row = p.tips.data() + static_cast<std::size_t>(t) * offset;
        for (int w = 0; w < p.wordCount; ++w) {
            const WordRun& run = p.runs[runOf[w]];
            std::uint64_t* word = row + run.offset + (w - run.firstWord);
            for (int b = 0; b < bitsPerWord; ++b) {
                const std::uint64_t bit = std::uint64_t{1} << b;
                unsigned bits = ~0u;  // past the last character: as missing
                if (b < static_cast<int>(wordUnits[w].size())) {
                    const Unit& u = wordUnits[w][b];
                    bits = planeBits(u, cellSet(m, t, u.character));
                }
                for (int k = 0; k < run.planes; ++k)
                    if ((bits >> k) & 1u) word[static_cast<std::size_t>(k) * run.words] |= bit;
            }
        }
    }

    CostVectors& v = p.vectors;
    v.count = static_cast<int>(vectorCharacters.size());
    for (const int c : vectorCharacters) {
        v.character.push_back(c);
        v.weight.push_back(request.weights[c]);
        v.states = std::max(v.states, 32 - std::countl_zero(states[c]));
    }
    v.tips.assign(static_cast<std::size_t>(m.ntax) * v.count * v.states, 0);
    for (int t = 0; t < m.ntax; ++t) {
        for (int i = 0; i < v.count; ++i) {
            std::int32_t* costs =
                v.tips.data() + (static_cast<std::size_t>(t) * v.count + i) * v.states;
            const unsigned cell = cellSet(m, t, v.character[i]);
            if (cell == anyState || (cell & states[v.character[i]]) == 0) continue;
            for (int s = 0; s < v.states; ++s) costs[s] = (cell >> s) & 1u ? 0 : farAway;
            passUpLinear(costs, v.states);
        }
    }
    return p;
}

PackedMatrix packOfRows(const PackedMatrix& like, const std::vector<const std::uint64_t*>& rows,
                        const std::vector<const std::int32_t*>& vectors) {
    PackedMatrix p;
    p.ntax = static_cast<int>(rows.size());
    p.nchar = like.nchar;
    p.rowWords = like.rowWords;
    p.wordCount = like.wordCount;
    p.runs = like.runs;
    p.slotCharacter = like.slotCharacter;
    p.vectors.count = like.vectors.count;
    p.vectors.states = like.vectors.states;
    p.vectors.character = like.vectors.character;
    p.vectors.weight = like.vectors.weight;
    p.tips.resize(static_cast<std::size_t>(p.ntax) * p.rowWords);
    p.vectors.tips.resize(static_cast<std::size_t>(p.ntax) * like.vectorInts());
    for (int t = 0; t < p.ntax; ++t) {
        std::copy(rows[t], rows[t] + p.rowWords, p.tips.begin() + static_cast<std::ptrdiff_t>(t) * p.rowWords);
        if (like.vectorInts() > 0)
            std::copy(vectors[t], vectors[t] + like.vectorInts(),
                      p.vectors.tips.begin() + static_cast<std::ptrdiff_t>(t) * like.vectorInts());
    }
    return p;
}

}  // namespace arbrix::search
