#include "arbrix/search/packed_matrix.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "arbrix/search/bit_kernels.h"
#include "arbrix/search/cost_vectors.h"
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
// cell is an interval. One pass over the rows, a row at a time.
template <class Cell>
void summariseRow(const Cell* __restrict row, int nchar, Cell missing, unsigned* __restrict states,
                  unsigned* __restrict broken) {
    // Without branches, so that the loop runs a vector of cells at a time.
    for (int c = 0; c < nchar; ++c) {
        const unsigned s = row[c];
        const unsigned coded = 0u - static_cast<unsigned>((s != missing) & (s != 0));
        states[c] |= s & coded;
        // s + its lowest bit is a power of two exactly for a run of bits.
        const unsigned x = s + (s & (0u - s));
        broken[c] |= (x & (x - 1)) & coded;
    }
}

void columnSummary(const core::DataMatrix& m, std::vector<unsigned>& states,
                   std::vector<std::uint8_t>& intervals) {
    states.assign(static_cast<std::size_t>(m.nchar), 0);
    std::vector<unsigned> broken(static_cast<std::size_t>(m.nchar), 0);
    for (int t = 0; t < m.ntax; ++t) {
        if (m.wideStates)
            summariseRow(m.wideSets.data() + static_cast<std::size_t>(t) * m.nchar, m.nchar, core::wideMissingSet,
                         states.data(), broken.data());
        else
            summariseRow(m.nodeStates.row(t), m.nchar, core::missingSet, states.data(), broken.data());
    }
    intervals.resize(static_cast<std::size_t>(m.nchar));
    for (int c = 0; c < m.nchar; ++c) intervals[c] = broken[c] == 0;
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

// Where a word's planes stand in a row, and how its bits are filled: a word
// of consecutive nonadditive characters straight from the row's cells
// (planesOfCells), an additive character's thresholds as runs of bits, any
// other bit one at a time.
struct WordFill {
    std::size_t at = 0;      // its first plane in a row
    std::size_t stride = 0;  // from one plane to the next
    int planes = 2;
    int consecutive = -1;    // the first of its consecutive nonadditive characters, or -1
    bool gathered = false;   // nonadditive characters only, from anywhere
    bool oneByOne = false;   // nonadditive characters among thresholds (filled as runs)
    int count = 0;
    std::uint64_t empty = 0;  // bits that hold no character
};

struct ThresholdRun {
    int character = 0, word = 0, first = 0, count = 0, low = 0;
};

template <class Cell>
void fillRow(const Cell* row, Cell missing, std::uint64_t* tip, const std::vector<WordFill>& fills,
             const std::vector<std::vector<Unit>>& wordUnits, const std::vector<ThresholdRun>& thresholds) {
    for (std::size_t w = 0; w < fills.size(); ++w) {
        const WordFill& f = fills[w];
        std::uint64_t* planes = tip + f.at;
        if (f.consecutive >= 0) {
            planesOfCells(row + f.consecutive, f.count, missing, f.planes, planes, f.stride);
        } else if (f.gathered) {
            // Nonadditive characters from anywhere in the row: their cells
            // gathered first, then made planes as neighbouring ones are.
            Cell cells[bitsPerWord];
            for (int b = 0; b < f.count; ++b) {
                const int c = wordUnits[w][b].character;
                cells[b] = c < 0 ? missing : row[c];
            }
            planesOfCells(cells, f.count, missing, f.planes, planes, f.stride);
        } else if (f.oneByOne) {
            for (int b = 0; b < static_cast<int>(wordUnits[w].size()); ++b) {
                const Unit& u = wordUnits[w][b];
                if (u.kind == Kind::threshold || u.character < 0) continue;
                const unsigned cell = row[u.character];
                const unsigned bits = planeBits(u, cell == missing ? anyState : cell);
                for (int k = 0; k < f.planes; ++k)
                    planes[k * f.stride] |= static_cast<std::uint64_t>((bits >> k) & 1u) << b;
            }
        }
        for (int k = 0; k < f.planes; ++k) planes[k * f.stride] |= f.empty;
    }
    // Threshold t = low + 1 + i of a character sits at bit first + i: its
    // lower plane holds where the cell has a state below t (i >= a - low),
    // its upper one where it has one at or above t (i < b - low).
    for (const ThresholdRun& r : thresholds) {
        const unsigned cell = row[r.character];
        const std::uint64_t all = r.count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << r.count) - 1;
        std::uint64_t lower = all, upper = all;
        if (cell != missing && cell != 0) {
            const int a = std::countr_zero(cell) - r.low, b = 31 - std::countl_zero(cell) - r.low;
            lower = a >= r.count ? 0 : all & (~std::uint64_t{0} << std::max(a, 0));
            upper = b <= 0 ? 0 : (b >= r.count ? all : (std::uint64_t{1} << b) - 1);
        }
        std::uint64_t* planes = tip + fills[r.word].at;
        planes[0] |= lower << r.first;
        planes[fills[r.word].stride] |= upper << r.first;
    }
}

void fillTips(const core::DataMatrix& m, PackedMatrix& p, const std::vector<std::vector<Unit>>& wordUnits,
              const std::vector<int>& runOf, const std::vector<int>& windowOf) {
    std::vector<WordFill> fills(wordUnits.size());
    std::vector<ThresholdRun> thresholds;
    for (std::size_t w = 0; w < wordUnits.size(); ++w) {
        const WordRun& run = p.runs[runOf[w]];
        WordFill& f = fills[w];
        f.at = static_cast<std::size_t>(run.offset) + (w - run.firstWord);
        f.stride = static_cast<std::size_t>(run.words);
        f.planes = run.planes;
        f.count = static_cast<int>(wordUnits[w].size());
        f.empty = f.count >= 64 ? 0 : ~std::uint64_t{0} << f.count;
        bool consecutive = true;
        for (int b = 0; b < f.count; ++b) {
            const Unit& u = wordUnits[w][b];
            if (u.character < 0) {
                f.empty |= std::uint64_t{1} << b;
                continue;
            }
            consecutive &= u.kind == Kind::nonadditive && u.character == wordUnits[w][0].character + b;
            if (u.kind == Kind::threshold && (b == 0 || wordUnits[w][b - 1].character != u.character))
                thresholds.push_back({u.character, static_cast<int>(w), b, 0, u.threshold - 1});
            if (u.kind == Kind::threshold) ++thresholds.back().count;
        }
        if (windowOf[w] >= 0)
            f.consecutive = windowOf[w];
        else if (consecutive)
            f.consecutive = wordUnits[w][0].character;
        else
            f.gathered = std::all_of(wordUnits[w].begin(), wordUnits[w].end(),
                                     [](const Unit& u) { return u.kind == Kind::nonadditive; });
        f.oneByOne = !f.gathered && std::any_of(wordUnits[w].begin(), wordUnits[w].end(), [](const Unit& u) {
            return u.kind == Kind::nonadditive && u.character >= 0;
        });
    }
    p.tips.assign(static_cast<std::size_t>(m.ntax) * static_cast<std::size_t>(p.rowWords), 0);
    for (int t = 0; t < m.ntax; ++t) {
        std::uint64_t* tip = p.tips.data() + static_cast<std::size_t>(t) * p.rowWords;
        if (m.wideStates)
            fillRow(m.wideSets.data() + static_cast<std::size_t>(t) * m.nchar, core::wideMissingSet, tip, fills,
                    wordUnits, thresholds);
        else
            fillRow(m.nodeStates.row(t), core::missingSet, tip, fills, wordUnits, thresholds);
    }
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
    std::vector<int> windowOf;  // per word: its first column, for words by column
    if (request.byColumn) {
        // Windows of 64 columns, those of fewer states first.
        std::vector<int> planesOf(static_cast<std::size_t>(m.nchar), 0);
        for (const Unit& u : units)
            if (u.kind == Kind::nonadditive) planesOf[u.character] = u.planes;
        std::vector<std::pair<int, int>> windows;  // (planes, first column)
        for (int first = 0; first < m.nchar; first += bitsPerWord) {
            const int most = *std::max_element(planesOf.begin() + first,
                                               planesOf.begin() + std::min(first + bitsPerWord, m.nchar));
            if (most > 0) windows.push_back({most, first});
        }
        std::stable_sort(windows.begin(), windows.end());
        for (const auto& [planes, first] : windows) {
            wordUnits.emplace_back();
            for (int c = first; c < std::min(first + bitsPerWord, m.nchar); ++c)
                wordUnits.back().push_back({planesOf[c] > 0 ? c : -1, Kind::nonadditive, 0, planes, 1});
            windowOf.push_back(first);
        }
        std::erase_if(units, [](const Unit& u) { return u.kind == Kind::nonadditive; });
    }
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Unit& u = units[i];
        // An additive character's thresholds stay in one word (they are
        // filled in as runs of bits), unless there are more than a word holds.
        int thresholds = 1;
        if (u.kind == Kind::threshold && (i == 0 || units[i - 1].character != u.character))
            while (i + thresholds < units.size() && units[i + thresholds].character == u.character) ++thresholds;
        const bool full = !wordUnits.empty() && wordUnits.back().size() + thresholds > bitsPerWord &&
                          thresholds <= bitsPerWord;
        if (wordUnits.size() == windowOf.size() || wordUnits.back().size() == bitsPerWord || full ||
            wordUnits.back().front().weight != u.weight || wordUnits.back().front().planes != u.planes)
            wordUnits.emplace_back();
        wordUnits.back().push_back(u);
    }
    windowOf.resize(wordUnits.size(), -1);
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
    fillTips(m, p, wordUnits, runOf, windowOf);

    CostVectors& v = p.vectors;
    v.count = static_cast<int>(vectorCharacters.size());
    for (const int c : vectorCharacters) {
        v.character.push_back(c);
        v.weight.push_back(request.weights[c]);
        v.states = std::max(v.states, 32 - std::countl_zero(states[c]));
    }
    v.tips.assign(static_cast<std::size_t>(m.ntax) * v.count * v.states, 0);
    std::vector<unsigned> cells(static_cast<std::size_t>(v.count));
    for (int t = 0; t < m.ntax && v.count > 0; ++t) {
        std::int32_t* tip = v.tips.data() + static_cast<std::size_t>(t) * v.count * v.states;
        for (int i = 0; i < v.count; ++i) {
            const unsigned cell = cellSet(m, t, v.character[i]);
            cells[i] = cell == anyState || (cell & states[v.character[i]]) == 0 ? anyState : cell;
        }
        for (int s = 0; s < v.states; ++s)
            for (int i = 0; i < v.count; ++i)
                tip[static_cast<std::ptrdiff_t>(s) * v.count + i] = (cells[i] >> s) & 1u ? 0 : farAway;
        passUpPoint(v, tip);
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

namespace {

// Four independent lanes of multiply and rotate over 64-bit words, so that
// the sweep goes at the speed memory delivers the cells.
struct Fingerprint {
    std::uint64_t lane[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                             0x082EFA98EC4E6C89ull};
    void words(const std::uint64_t* w, std::size_t n) {
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4)
            for (int k = 0; k < 4; ++k) lane[k] = std::rotl((lane[k] ^ w[i + k]) * 0x9E3779B97F4A7C15ull, 29);
        for (; i < n; ++i) lane[0] = std::rotl((lane[0] ^ w[i]) * 0xC2B2AE3D27D4EB4Full, 31);
    }
    void bytes(const void* p, std::size_t n) {
        std::vector<std::uint64_t> w((n + 7) / 8, 0);
        std::memcpy(w.data(), p, n);
        words(w.data(), w.size());
    }
    std::uint64_t value() const {
        std::uint64_t h = 0;
        for (const std::uint64_t x : lane) h = (h ^ x) * 0xFF51AFD7ED558CCDull + 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 33);
    }
};

}  // namespace

std::uint64_t matrixFingerprint(const core::DataMatrix& m) {
    Fingerprint f;
    const std::uint64_t counts[3] = {static_cast<std::uint64_t>(m.ntax), static_cast<std::uint64_t>(m.nchar),
                                     static_cast<std::uint64_t>(m.wideStates)};
    f.words(counts, 3);
    std::vector<std::uint8_t> additivity(static_cast<std::size_t>(m.nchar));
    for (int c = 0; c < m.nchar; ++c) additivity[c] = m.characters[c].nonadditive;
    f.bytes(additivity.data(), additivity.size());
    std::vector<std::uint64_t> row;
    for (int t = 0; t < m.ntax; ++t) {
        const void* cells = m.wideStates ? static_cast<const void*>(m.wideSets.data() + static_cast<std::size_t>(t) * m.nchar)
                                         : static_cast<const void*>(m.nodeStates.row(t));
        const std::size_t bytes = static_cast<std::size_t>(m.nchar) * (m.wideStates ? 4 : 2);
        row.assign((bytes + 7) / 8, 0);
        std::memcpy(row.data(), cells, bytes);
        f.words(row.data(), row.size());
    }
    return f.value();
}

}  // namespace arbrix::search
