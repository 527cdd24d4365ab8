/*
 * Finds tree lengths in one walk from the tips to the root, joining the packed rows of each
 * internal node's children. sweep owns the node order and the reuse of row buffers, and passes
 * each node with two or more present children to a callback. The two tree functions differ in that
 * callback: one collects unweighted steps per slot and maps them to characters at the end, the
 * other sums weighted steps. Two set rows go to a two-row kernel, more to joinMany.
 */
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
    // Word j holds bit j of all 64 counts, so words with 0 and 1 at position b, lowest first, read
    // as 2.
    int n = 0;
    for (int j = 0; j < levels; ++j) n |= static_cast<int>((counter[j] >> b) & 1u) << j;
    return n;
}

// n itself must fit, as all n children may share a state: 3 gives 2 bits, 4 gives 3. Values below
// 1 count as 1, so the width is never 0.
int bitWidth(int n) {
    return 32 - std::countl_zero(static_cast<unsigned>(std::max(n, 1)));
}

// The rows of the tree's nodes, filled bottom up, depth first, so that few
// rows are held at once: a node's row stays only until its parent has used
// it, in buffers used again (they stay in the processor's cache). `visit`
// gets each internal node with its present children's rows; a node with
// none stands for nothing and is left out of its parent's children.
struct NodeRows {
    struct Buffer {
        std::vector<std::uint64_t> sets;
        std::vector<std::int32_t> vectors;
    };
    std::vector<Buffer> buffers;
    std::vector<int> freeBuffers;
    std::vector<int> bufferOf;  // per internal node, -1 for none
    std::vector<std::uint8_t> present;

    // Gives an index, since growing the list can move the buffers. A reused buffer still holds an
    // earlier node's row, so all of it must be overwritten.
    int takeBuffer(const PackedMatrix& p) {
        if (!freeBuffers.empty()) {
            const int b = freeBuffers.back();
            freeBuffers.pop_back();
            return b;
        }
        buffers.push_back({std::vector<std::uint64_t>(static_cast<std::size_t>(p.rowWords)),
                           std::vector<std::int32_t>(static_cast<std::size_t>(p.vectorInts()))});
        return static_cast<int>(buffers.size()) - 1;
    }
};

// The internal nodes below the root, each after its children.
void internalPostorder(const RootedTree& t, std::vector<int>& order) {
    order.clear();
    std::vector<std::pair<int, int>> stack{
        {t.root, 0}
    };  // (node, next child)
    while (!stack.empty()) {
        // Both names refer into the stack: next is advanced before push_back, which can invalidate
        // them, and v is stored before pop_back.
        auto& [v, next] = stack.back();
        if (next < t.childCount(v)) {
            const int c = t.childrenOf(v)[next++];
            if (c >= t.ntax) stack.push_back({c, 0});
            continue;
        }
        order.push_back(v);
        stack.pop_back();
    }
}

template <class Join>
void sweep(const PackedMatrix& p, const RootedTree& t, NodeRows& rows, Join&& join) {
    // Internal nodes are numbered from ntax to the root, which must have the highest number. A tip
    // as root leaves nothing to join.
    const int internal = t.root + 1 - t.ntax;
    if (internal <= 0) return;
    rows.bufferOf.assign(static_cast<std::size_t>(internal), -1);
    rows.present.assign(static_cast<std::size_t>(t.root + 1), 0);
    std::fill(rows.present.begin(), rows.present.begin() + t.ntax, 1);
    const bool vectored = p.vectorInts() > 0;
    std::vector<const std::uint64_t*> sets;
    std::vector<const std::int32_t*> vectors;
    std::vector<int> used, order;
    internalPostorder(t, order);
    for (const int v : order) {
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
                const int b = rows.bufferOf[static_cast<std::size_t>(c - t.ntax)];
                used.push_back(b);
                sets.push_back(rows.buffers[b].sets.data());
                vectors.push_back(vectored ? rows.buffers[b].vectors.data() : nullptr);
            }
        }
        if (sets.empty()) continue;
        rows.present[v] = 1;
        // Growing the list leaves the pointers in sets and vectors valid, because a moved
        // std::vector keeps its heap block. The buffer is taken before the children's are
        // released, so out never overlaps an input.
        const int b = rows.takeBuffer(p);
        rows.bufferOf[static_cast<std::size_t>(v - t.ntax)] = b;
        std::uint64_t* out = rows.buffers[b].sets.data();
        std::int32_t* vout = vectored ? rows.buffers[b].vectors.data() : nullptr;
        // A lone present child costs no steps; its row is copied because its own buffer is about
        // to be released. join therefore gets at least two rows.
        if (sets.size() == 1) {
            std::copy(sets[0], sets[0] + p.rowWords, out);
            if (vectored) std::copy(vectors[0], vectors[0] + p.vectorInts(), vout);
        } else {
            join(sets, vectors, out, vout);
        }
        // The children's rows are no longer needed.
        for (const int u : used) rows.freeBuffers.push_back(u);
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
            // With three children, state A held by two and B by one, bit 1 keeps A alone. At bit 0
            // A has no bit, so any is 0 and ~any leaves A in place; most then reads 2 and the
            // character costs 3 - 2 = 1 step.
            for (int j = levels - 1; j >= 0; --j) {
                std::uint64_t any = 0;
                for (int k = 0; k < run.planes; ++k) any |= candidates[k] & counts[k * levels + j];
                for (int k = 0; k < run.planes; ++k) candidates[k] &= counts[k * levels + j] | ~any;
                most[j] = any;
            }
            for (int k = 0; k < run.planes; ++k)
                out[run.offset + k * run.words + i] = candidates[k];
            std::int64_t held = 0;
            for (int j = 0; j < levels; ++j)
                held += static_cast<std::int64_t>(std::popcount(most[j])) << j;
            // Over the 64 slots, n less the greatest count adds up to 64n less held. An unused
            // slot adds nothing only if some state is set there in every row.
            steps += static_cast<std::int64_t>(n) * bitsPerWord - held;
            // Slots are indexed by word alone, from firstWord, while rows also count planes, from
            // offset. Steps are added unweighted, so calls for several nodes accumulate.
            if (slotSteps != nullptr) {
                std::int32_t* slot =
                    slotSteps + static_cast<std::size_t>(run.firstWord + i) * bitsPerWord;
                for (int b = 0; b < bitsPerWord; ++b) slot[b] += n - counterAt(most, levels, b);
            }
        }
        total += steps * run.weight;
    }
    return total;
}

void stepsOnTree(const PackedMatrix& p, const RootedTree& t, std::vector<std::int32_t>& steps) {
    steps.assign(static_cast<std::size_t>(p.nchar), 0);
    BitTally tally;
    tally.reset(p.wordCount, t.root + 1 - t.ntax);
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
                  tally.add(stepped.data());
              } else {
                  // Allocated at the first node with more than two children; if it stays empty,
                  // the final loop has only the tally to read.
                  if (slotSteps.empty())
                      slotSteps.assign(static_cast<std::size_t>(p.wordCount) * bitsPerWord, 0);
                  (void)joinMany(runs, sets.data(), static_cast<int>(sets.size()), out,
                                 slotSteps.data());
              }
              if (p.vectors.count > 0)
                  (void)joinVectorsOfMany(p.vectors, vectors.data(),
                                          static_cast<int>(vectors.size()), vout,
                                          vectorSteps.data());
          });
    // A slot's steps are the two-child nodes' tally plus the polytomies' sum, say 3 + 2 = 5.
    // Adding into steps[c] gives a character with several slots their total; a negative entry
    // marks a slot without a character.
    for (int w = 0; w < p.wordCount; ++w) {
        for (int b = 0; b < bitsPerWord; ++b) {
            const int c = p.slotCharacter[static_cast<std::size_t>(w) * bitsPerWord + b];
            if (c < 0) continue;
            int count = tally.count(w, b);
            if (!slotSteps.empty())
                count += slotSteps[static_cast<std::size_t>(w) * bitsPerWord + b];
            steps[c] += count;
        }
    }
    for (int i = 0; i < p.vectors.count; ++i) steps[p.vectors.character[i]] += vectorSteps[i];
}

std::int64_t lengthOfTree(const PackedMatrix& p, const RootedTree& t) {
    // The constant part is returned even when sweep makes no join; the joins add steps already
    // weighted.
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
                  total += joinVectorsOfMany(p.vectors, vectors.data(),
                                             static_cast<int>(vectors.size()), vout);
          });
    return total;
}

}  // namespace arbrix::search
