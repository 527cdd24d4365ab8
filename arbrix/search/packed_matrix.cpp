/*
 * Turns a matrix of state sets into bit-packed rows, with cost vectors for the characters that
 * bits cannot express. packMatrix leads the work: units are chosen and sorted from the column
 * summary, laid out in words and runs, and filled by the blocked way or, failing that, the literal
 * one. The order matters, because the layout relies on sorted units and both fills on the place
 * and stride of each word. packOfRows skips the planning and copies finished rows into a pack of
 * an existing layout.
 */
#include "arbrix/search/packed_matrix.h"

#include <algorithm>
#include <bit>

#include "arbrix/search/cost_vectors.h"
#include "arbrix/search/literal_length.h"
#include "arbrix/search/pack_plan.h"

namespace arbrix::search {

namespace {

constexpr std::int32_t farAway = 1 << 20;  // a state the cell does not allow

// Steps of a unit that are the same on every tree, or -1 when its steps
// depend on the tree: at most one state held by two or more taxa, and no
// cell uncertain between some of its states only.
int constantSteps(const core::DataMatrix& m, const PackUnit& u) {
    const unsigned all = u.planes >= 32 ? ~0u : (1u << u.planes) - 1u;
    int counts[32] = {};
    for (int t = 0; t < m.ntax; ++t) {
        const unsigned cell = cellSet(m, t, u.character);
        const unsigned bits = cell == anyState || cell == 0 ? all : unitPlaneBits(u, cell);
        // A cell that allows every state fits any tree without a step, so it is not counted.
        if (bits == all) continue;
        if (!std::has_single_bit(bits)) return -1;
        ++counts[std::countr_zero(bits)];
    }
    // Counts of 5, 1 and 1 give two steps on every tree, one for each state held by a single
    // taxon. Counts of 3 and 2 give -1, since the tree decides whether the two groups stay
    // together.
    int seen = 0, shared = 0;
    for (int k = 0; k < u.planes; ++k) {
        seen += counts[k] > 0;
        shared += counts[k] > 1;
    }
    if (shared > 1) return -1;
    // The maximum covers a unit with no counted cell, where `seen` is 0.
    return std::max(0, seen - 1);
}

// The units of the characters the request counts, and the characters kept
// as cost vectors.
void chooseUnits(const core::DataMatrix& m, const PackRequest& request,
                 const ColumnSummary& summary, PackPlan& plan, std::vector<int>& vectorCharacters,
                 std::int64_t& constantLength) {
    for (int c = 0; c < m.nchar; ++c) {
        const int weight = request.weights[c];
        const unsigned states = summary.states[c];
        // A column with fewer than two states needs no step on any tree. Passing this test also
        // means `states` is not zero, which the bit scans below rely on.
        if (weight <= 0 || std::popcount(states) < 2) continue;
        const int low = std::countr_zero(states);
        const int high = 31 - std::countl_zero(states);
        if (m.characters[c].nonadditive) {
            // Planes are numbered by state, not by rank: states 0 and 3 alone still take four
            // planes.
            plan.units.push_back({c, UnitKind::nonadditive, 0, high + 1, weight});
        } else if (summary.intervals[c]) {
            // States 1 to 4 become thresholds 2, 3 and 4, so a change from 1 to 4 crosses three of
            // them and costs three steps. A threshold at the lowest state would hold for every
            // coded cell.
            for (int t = low + 1; t <= high; ++t)
                plan.units.push_back({c, UnitKind::threshold, t, 2, weight});
        } else {
            // An additive cell such as {0, 2} leaves out a state in between, which separate
            // thresholds cannot record.
            vectorCharacters.push_back(c);
        }
    }
    if (request.dropUninformative) {
        // The steps of a dropped unit move, weighted, into constantLength. The predicate runs once
        // per unit, so each is added once.
        std::erase_if(plan.units, [&](const PackUnit& u) {
            const int steps = constantSteps(m, u);
            if (steps < 0) return false;
            constantLength += static_cast<std::int64_t>(steps) * u.weight;
            return true;
        });
    }
    // Weight comes first because a word has a single weight, then planes, so that small units
    // seldom share a word with large ones. Stability keeps characters in column order within a
    // group, which helps the blocked fill share windows.
    std::stable_sort(plan.units.begin(), plan.units.end(),
                     [](const PackUnit& a, const PackUnit& b) {
                         if (a.weight != b.weight) return a.weight < b.weight;
                         return a.planes < b.planes;
                     });
}

// Words of 64 units one after the other, a new one at each new weight;
// runs of words of the same planes and weight.
void layWords(PackPlan& plan, PackedMatrix& p) {
    const int count = static_cast<int>(plan.units.size());
    for (int i = 0; i < count; ++i) {
        const PackUnit& u = plan.units[i];
        // The first unit's weight stands for the whole word. 100 units of weight 1 followed by 10
        // of weight 2 make words of 64, 36 and 10 units.
        if (plan.words.empty() || plan.words.back().units == bitsPerWord ||
            plan.units[plan.words.back().firstUnit].weight != u.weight)
            plan.words.push_back({i, 0, 2, 0, 0, 0});
        PackWord& w = plan.words.back();
        ++w.units;
        w.planes = std::max(w.planes, u.planes);
    }
    p.wordCount = static_cast<int>(plan.words.size());
    int offset = 0;
    for (int w = 0; w < p.wordCount; ++w) {
        PackWord& word = plan.words[w];
        const int weight = plan.units[word.firstUnit].weight;
        if (p.runs.empty() || p.runs.back().planes != word.planes ||
            p.runs.back().weight != weight) {
            // The previous run has all its words by now, so its size is final and gives the start
            // of the next.
            if (!p.runs.empty()) offset += p.runs.back().planes * p.runs.back().words;
            p.runs.push_back({word.planes, weight, offset, 0, w});
        }
        ++p.runs.back().words;
        // A full word is treated apart because a shift by 64 is undefined. With 36 units, bits 36
        // to 63 are marked.
        word.empty = word.units >= bitsPerWord ? 0 : ~std::uint64_t{0} << word.units;
        for (int b = 0; b < bitsPerWord; ++b)
            p.slotCharacter.push_back(b < word.units ? plan.units[word.firstUnit + b].character
                                                     : -1);
    }
    if (!p.runs.empty()) offset += p.runs.back().planes * p.runs.back().words;
    p.rowWords = offset;
    // A second pass, because the stride is the run's word count, known only once the run is
    // complete. In a run of three words at offset 10, the second word has its planes at 11, 14, 17
    // and so on.
    for (const WordRun& run : p.runs) {
        for (int i = 0; i < run.words; ++i) {
            PackWord& word = plan.words[run.firstWord + i];
            word.at = static_cast<std::size_t>(run.offset + i);
            word.stride = static_cast<std::size_t>(run.words);
        }
    }
}

void packVectors(const core::DataMatrix& m, const PackRequest& request,
                 const ColumnSummary& summary, const std::vector<int>& vectorCharacters,
                 CostVectors& v) {
    v.count = static_cast<int>(vectorCharacters.size());
    for (const int c : vectorCharacters) {
        v.character.push_back(c);
        v.weight.push_back(request.weights[c]);
        // All vectors share one width, that of the highest state in any of these columns.
        v.states = std::max(v.states, 32 - std::countl_zero(summary.states[c]));
    }
    v.tips.assign(static_cast<std::size_t>(m.ntax) * v.count * v.states, 0);
    std::vector<unsigned> cells(static_cast<std::size_t>(v.count));
    for (int t = 0; t < m.ntax && v.count > 0; ++t) {
        std::int32_t* tip = v.tips.data() + static_cast<std::size_t>(t) * v.count * v.states;
        for (int i = 0; i < v.count; ++i) {
            const unsigned cell = cellSet(m, t, v.character[i]);
            // A cell with none of the column's states, an empty one included, is taken as missing;
            // otherwise every state would be far away.
            cells[i] =
                cell == anyState || (cell & summary.states[v.character[i]]) == 0 ? anyState : cell;
        }
        // Costs lie state by state: state s of character i is at s * count + i.
        for (int s = 0; s < v.states; ++s)
            for (int i = 0; i < v.count; ++i)
                tip[static_cast<std::ptrdiff_t>(s) * v.count + i] =
                    (cells[i] >> s) & 1u ? 0 : farAway;
        passUpPoint(v, tip);
    }
}

}  // namespace

// Expects a coded cell, as the scans mean nothing for 0. With threshold 2, {0, 1} gives 1, {2, 3}
// gives 2 and {1, 2} gives 3.
unsigned unitPlaneBits(const PackUnit& u, unsigned cell) {
    const unsigned all = u.planes >= 32 ? ~0u : (1u << u.planes) - 1u;
    if (u.kind == UnitKind::nonadditive) return cell & all;
    const int low = std::countr_zero(cell);
    const int high = 31 - std::countl_zero(cell);
    if (low >= u.threshold) return 2u;  // state >= t for certain
    if (high < u.threshold) return 1u;  // state < t for certain
    return 3u;
}

PackRequest searchRequest(const core::DataMatrix& m) {
    PackRequest r;
    r.weights.resize(static_cast<std::size_t>(m.nchar));
    // Weight 0 makes chooseUnits pass over a deactivated character.
    for (int c = 0; c < m.nchar; ++c)
        r.weights[c] = m.characters[c].deactivated ? 0 : m.characters[c].weight;
    r.dropUninformative = true;
    return r;
}

PackRequest everyCharacter(const core::DataMatrix& m) {
    PackRequest r;
    // Deactivated characters are counted too, each with weight 1 whatever the matrix says.
    r.weights.assign(static_cast<std::size_t>(m.nchar), 1);
    return r;
}

PackedMatrix packMatrix(const core::DataMatrix& m, const PackRequest& request,
                        CharacterBounds* bounds, const ColumnSummary* summary) {
    PackedMatrix p;
    p.ntax = m.ntax;
    p.nchar = m.nchar;
    ColumnSummary own;
    if (summary == nullptr) {
        summariseColumns(m, own);
        summary = &own;
    }
    PackPlan plan;
    std::vector<int> vectorCharacters;
    chooseUnits(m, request, *summary, plan, vectorCharacters, p.constantLength);
    layWords(plan, p);
    SlotTallies tallies;
    const bool blocked =
        !request.literal && fillTipsBlocked(m, plan, p, bounds != nullptr ? &tallies : nullptr);
    if (!blocked) fillTipsLiteral(m, plan, p);
    packVectors(m, request, *summary, vectorCharacters, p.vectors);
    if (bounds != nullptr) {
        // The literal fill leaves no tallies, so they are read from the finished tips.
        if (!blocked) tallyTips(p, tallies);
        boundsFromTallies(p, m, tallies, *bounds);
    }
    return p;
}

// Each entry of `rows` must point to like.rowWords words. They are copied, so the pointers need to
// last only for the call.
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
        std::copy(rows[t], rows[t] + p.rowWords,
                  p.tips.begin() + static_cast<std::ptrdiff_t>(t) * p.rowWords);
        // Without cost vectors `vectors` is never indexed and may be empty.
        if (like.vectorInts() > 0)
            std::copy(vectors[t], vectors[t] + like.vectorInts(),
                      p.vectors.tips.begin() + static_cast<std::ptrdiff_t>(t) * like.vectorInts());
    }
    return p;
}

}  // namespace arbrix::search
