#include "arbrix/search/tree_length.h"

#include <algorithm>
#include <bit>

#include "arbrix/search/bit_kernels.h"
#include "arbrix/search/cost_vectors.h"
#include "arbrix/search/literal_length.h"

namespace arbrix::search {

namespace {

// Bit b of a bit-sliced counter of `levels` words, as a number.
int counterAt(const std::uint64_t* counter, int levels, int b) {
    int n = 0;
    for (int j = 0; j < levels; ++j) n |= static_cast<int>((counter[j] >> b) & 1u) << j;
    return n;
}

int bitWidth(int n) {
    return 32 - std::countl_zero(static_cast<unsigned>(std::max(n, 1)));
}

// The rows of the tree's nodes, filled bottom up. `visit` gets each internal
// node with its present children's rows; a node with none stands for
// nothing and is left out of its parent's children.
struct NodeRows {
    std::vector<std::uint64_t> sets;
    // Cost vectors are large (every such character's states): a node's
    // stays only until its parent has used it, in buffers used again.
    std::vector<std::vector<std::int32_t>> buffers;
    std::vector<int> freeBuffers;
    std::vector<int> bufferOf;  // per internal node, -1 for none
    std::vector<std::uint8_t> present;

    int takeBuffer(std::size_t ints) {
        if (!freeBuffers.empty()) {
            const int b = freeBuffers.back();
            freeBuffers.pop_back();
            return b;
        }
        buffers.emplace_back(ints);
        return static_cast<int>(buffers.size()) - 1;
    }
};

template <class Join>
void sweep(const PackedMatrix& p, const RootedTree& t, NodeRows& rows, Join&& join) {
    const int internal = t.root + 1 - t.ntax;
    if (internal <= 0) return;
    rows.sets.assign(static_cast<std::size_t>(internal) * p.rowWords, 0);
    rows.bufferOf.assign(static_cast<std::size_t>(internal), -1);
    rows.present.assign(static_cast<std::size_t>(t.root + 1), 0);
    std::fill(rows.present.begin(), rows.present.begin() + t.ntax, 1);
    const bool vectored = p.vectorInts() > 0;
    std::vector<const std::uint64_t*> sets;
    std::vector<const std::int32_t*> vectors;
    std::vector<int> used;
    for (int v = t.ntax; v <= t.root; ++v) {
        sets.clear();
        vectors.clear();
        used.clear();
        for (int i = 0; i < t.childCount(v); ++i) {
            const int c = t.childrenOf(v)[i];
            if (!rows.present[c]) continue;
            if (c < t.ntax) {
                sets.push_back(p.tip(c));
                vectors.push_back(p.tipVector(c));
            } else {
                const std::size_t at = static_cast<std::size_t>(c - t.ntax);
                sets.push_back(rows.sets.data() + at * p.rowWords);
                if (vectored) {
                    used.push_back(rows.bufferOf[at]);
                    vectors.push_back(rows.buffers[rows.bufferOf[at]].data());
                } else {
                    vectors.push_back(nullptr);
                }
            }
        }
        if (sets.empty()) continue;
        rows.present[v] = 1;
        const std::size_t at = static_cast<std::size_t>(v - t.ntax);
        std::uint64_t* out = rows.sets.data() + at * p.rowWords;
        std::int32_t* vout = nullptr;
        if (vectored) {
            rows.bufferOf[at] = rows.takeBuffer(static_cast<std::size_t>(p.vectorInts()));
            vout = rows.buffers[rows.bufferOf[at]].data();
        }
        if (sets.size() == 1) {
            std::copy(sets[0], sets[0] + p.rowWords, out);
            if (vectored) std::copy(vectors[0], vectors[0] + p.vectorInts(), vout);
        } else {
            join(sets, vectors, out, vout);
        }
        // The children's vectors are no longer needed.
        for (const int b : used) rows.freeBuffers.push_back(b);
    }
}

// m and g of the characters kept as cost vectors, from their terminals'
// vectors (the distance from each state to the nearest state of the cell):
// g is the least over the states of the summed distances; m the shortest
// stretch of states that meets every cell, found for each lowest state L
// from the highest of the cells' lowest states at or above L.
void vectorBounds(const PackedMatrix& p, std::vector<std::int32_t>& minimum, std::vector<std::int32_t>& bush) {
    const CostVectors& v = p.vectors;
    const int count = v.count, states = v.states;
    if (count == 0) return;
    std::vector<std::int64_t> sums(static_cast<std::size_t>(count) * states, 0);
    std::vector<std::int32_t> high(static_cast<std::size_t>(count) * states, -1);
    std::vector<std::int32_t> next(static_cast<std::size_t>(count));
    for (int t = 0; t < p.ntax; ++t) {
        const std::int32_t* tip = p.tipVector(t);
        for (int j = 0; j < count * states; ++j) sums[j] += tip[j];
        std::fill(next.begin(), next.end(), states);  // no state at or above
        for (int low = states - 1; low >= 0; --low) {
            const std::int32_t* row = tip + static_cast<std::ptrdiff_t>(low) * count;
            std::int32_t* most = high.data() + static_cast<std::ptrdiff_t>(low) * count;
            for (int i = 0; i < count; ++i) {
                next[i] = row[i] == 0 ? low : next[i];
                most[i] = std::max(most[i], next[i]);
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        std::int64_t fewest = sums[i];
        int stretch = -1;
        for (int s = 0; s < states; ++s) {
            fewest = std::min(fewest, sums[static_cast<std::size_t>(s) * count + i]);
            const int top = high[static_cast<std::size_t>(s) * count + i];
            if (top < states && (stretch < 0 || top - s < stretch)) stretch = top - s;
        }
        bush[v.character[i]] = static_cast<std::int32_t>(fewest);
        minimum[v.character[i]] = std::max(stretch, 0);
    }
}

}  // namespace

std::int64_t joinMany(Runs runs, const std::uint64_t* const* rows, int n, std::uint64_t* out,
                      std::int32_t* slotSteps) {
    const int levels = bitWidth(n);
    std::int64_t total = 0;
    std::vector<std::uint64_t> counts;
    for (int r = 0; r < runs.count; ++r) {
        const WordRun& run = runs.first[r];
        counts.assign(static_cast<std::size_t>(run.planes) * levels, 0);
        std::int64_t steps = 0;
        for (int i = 0; i < run.words; ++i) {
            std::fill(counts.begin(), counts.end(), 0);
            for (int c = 0; c < n; ++c)
                for (int k = 0; k < run.planes; ++k)
                    addToCounter(counts.data() + k * levels, levels,
                                 rows[c][run.offset + k * run.words + i]);
            // The states of greatest count: from the highest count bit down,
            // keep the candidates that have the bit wherever any has it.
            std::uint64_t candidates[32];
            std::fill(candidates, candidates + run.planes, ~std::uint64_t{0});
            std::uint64_t most[32] = {};
            for (int j = levels - 1; j >= 0; --j) {
                std::uint64_t any = 0;
                for (int k = 0; k < run.planes; ++k) any |= candidates[k] & counts[k * levels + j];
                for (int k = 0; k < run.planes; ++k) candidates[k] &= counts[k * levels + j] | ~any;
                most[j] = any;
            }
            for (int k = 0; k < run.planes; ++k) out[run.offset + k * run.words + i] = candidates[k];
            std::int64_t held = 0;
            for (int j = 0; j < levels; ++j) held += static_cast<std::int64_t>(std::popcount(most[j])) << j;
            steps += static_cast<std::int64_t>(n) * bitsPerWord - held;
            if (slotSteps != nullptr) {
                std::int32_t* slot = slotSteps + static_cast<std::size_t>(run.firstWord + i) * bitsPerWord;
                for (int b = 0; b < bitsPerWord; ++b) slot[b] += n - counterAt(most, levels, b);
            }
        }
        total += steps * run.weight;
    }
    return total;
}

void stepsOnTree(const PackedMatrix& p, const RootedTree& t, std::vector<std::int32_t>& steps) {
    steps.assign(static_cast<std::size_t>(p.nchar), 0);
    const int levels = bitWidth(t.ntax) + 1;
    std::vector<std::uint64_t> counter(static_cast<std::size_t>(p.wordCount) * levels, 0);
    std::vector<std::int32_t> slotSteps;
    std::vector<std::uint64_t> stepped(static_cast<std::size_t>(p.wordCount));
    std::vector<std::int32_t> vectorSteps(static_cast<std::size_t>(p.vectors.count), 0);
    const Runs runs = runsOf(p);
    NodeRows rows;
    sweep(p, t, rows,
          [&](const std::vector<const std::uint64_t*>& sets,
              const std::vector<const std::int32_t*>& vectors, std::uint64_t* out,
              std::int32_t* vout) {
              if (sets.size() == 2) {
                  joinSetsMarking(runs, sets[0], sets[1], out, stepped.data());
                  for (int w = 0; w < p.wordCount; ++w)
                      addToCounter(counter.data() + static_cast<std::size_t>(w) * levels, levels, stepped[w]);
              } else {
                  if (slotSteps.empty()) slotSteps.assign(static_cast<std::size_t>(p.wordCount) * bitsPerWord, 0);
                  (void)joinMany(runs, sets.data(), static_cast<int>(sets.size()), out, slotSteps.data());
              }
              if (p.vectors.count > 0)
                  (void)joinVectorsOfMany(p.vectors, vectors.data(), static_cast<int>(vectors.size()),
                                          vout, vectorSteps.data());
          });
    for (int w = 0; w < p.wordCount; ++w) {
        const std::uint64_t* levelsOf = counter.data() + static_cast<std::size_t>(w) * levels;
        for (int b = 0; b < bitsPerWord; ++b) {
            const int c = p.slotCharacter[static_cast<std::size_t>(w) * bitsPerWord + b];
            if (c < 0) continue;
            int count = counterAt(levelsOf, levels, b);
            if (!slotSteps.empty()) count += slotSteps[static_cast<std::size_t>(w) * bitsPerWord + b];
            steps[c] += count;
        }
    }
    for (int i = 0; i < p.vectors.count; ++i) steps[p.vectors.character[i]] += vectorSteps[i];
}

std::int64_t lengthOfTree(const PackedMatrix& p, const RootedTree& t) {
    std::int64_t total = p.constantLength;
    const Runs runs = runsOf(p);
    NodeRows rows;
    sweep(p, t, rows,
          [&](const std::vector<const std::uint64_t*>& sets,
              const std::vector<const std::int32_t*>& vectors, std::uint64_t* out,
              std::int32_t* vout) {
              if (sets.size() == 2)
                  total += joinSets(runs, sets[0], sets[1], out);
              else
                  total += joinMany(runs, sets.data(), static_cast<int>(sets.size()), out);
              if (p.vectors.count > 0)
                  total += joinVectorsOfMany(p.vectors, vectors.data(), static_cast<int>(vectors.size()), vout);
          });
    return total;
}

void characterBounds(const PackedMatrix& p, const core::DataMatrix& m,
                     std::vector<std::int32_t>& minimum, std::vector<std::int32_t>& bush) {
    minimum.assign(static_cast<std::size_t>(p.nchar), 0);
    bush.assign(static_cast<std::size_t>(p.nchar), 0);
    const int levels = bitWidth(p.ntax) + 1;
    std::vector<std::uint8_t> literal(static_cast<std::size_t>(p.nchar), 0);
    for (const WordRun& run : p.runs) {
        const int planes = run.planes;
        std::vector<std::uint64_t> counts(static_cast<std::size_t>(planes + 1) * levels);
        for (int i = 0; i < run.words; ++i) {
            std::fill(counts.begin(), counts.end(), 0);
            std::uint64_t forced[32] = {};
            auto plane = [&](int t, int k) { return p.tip(t)[run.offset + k * run.words + i]; };
            for (int t = 0; t < p.ntax; ++t) {
                std::uint64_t all = ~std::uint64_t{0}, one = 0, two = 0;
                for (int k = 0; k < planes; ++k) {
                    const std::uint64_t x = plane(t, k);
                    all &= x;
                    two |= one & x;
                    one |= x;
                }
                const std::uint64_t single = one & ~two;
                for (int k = 0; k < planes; ++k) {
                    const std::uint64_t x = plane(t, k) & ~all;
                    addToCounter(counts.data() + k * levels, levels, x);
                    forced[k] |= x & single;
                }
                addToCounter(counts.data() + planes * levels, levels, ~all);
            }
            // A polymorphic cell that holds none of the states that single
            // cells force needs the fewest further states: left to the
            // literal count.
            std::uint64_t unmet = 0;
            for (int t = 0; t < p.ntax; ++t) {
                std::uint64_t all = ~std::uint64_t{0}, one = 0, two = 0, met = 0;
                for (int k = 0; k < planes; ++k) {
                    const std::uint64_t x = plane(t, k);
                    all &= x;
                    two |= one & x;
                    one |= x;
                    met |= x & forced[k];
                }
                unmet |= two & ~all & ~met;
            }
            auto countAt = [&](int k, int b) { return counterAt(counts.data() + k * levels, levels, b); };
            for (int b = 0; b < bitsPerWord; ++b) {
                const int c = p.slotCharacter[static_cast<std::size_t>(run.firstWord + i) * bitsPerWord + b];
                if (c < 0) continue;
                int most = 0, kinds = 0;
                for (int k = 0; k < planes; ++k) {
                    most = std::max(most, countAt(k, b));
                    kinds += static_cast<int>((forced[k] >> b) & 1u);
                }
                bush[c] += countAt(planes, b) - most;
                minimum[c] += std::max(0, kinds - 1);
                if ((unmet >> b) & 1u) literal[c] = 1;
            }
        }
    }
    vectorBounds(p, minimum, bush);
    for (int c = 0; c < p.nchar; ++c)
        if (literal[c] != 0) minimum[c] = literalMinimumSteps(m, c);
}

}  // namespace arbrix::search
