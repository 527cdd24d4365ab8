// Filling a pack's terminal rows: the literal way, a cell and a bit at a
// time, and the blocked way (see pack_plan.h), which reads every cell once
// and tallies the bounds' counts as it goes.

#include <algorithm>
#include <bit>

#include "arbrix/search/literal_length.h"
#include "arbrix/search/pack_plan.h"
#include "base/lanes.h"

// Vectors pass only between forced-inline helpers compiled for their width.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace arbrix::search {

namespace {

// The guard is needed because shifting a 32-bit value by 32 is undefined. Three planes give (1 <<
// 3) - 1 = 0b111.
unsigned wordPlanesMask(int planes) {
    return planes >= 32 ? ~0u : (1u << planes) - 1u;
}

}  // namespace

// Needs p.rowWords and each word's place and stride already laid out. A word's planes are gathered
// locally, one bit per unit, and then written `stride` words apart, because the words of a run
// keep their plane k side by side.
void fillTipsLiteral(const core::DataMatrix& m, const PackPlan& plan, PackedMatrix& p) {
    p.tips.assign(static_cast<std::size_t>(m.ntax) * static_cast<std::size_t>(p.rowWords), 0);
    for (int t = 0; t < m.ntax; ++t) {
        std::uint64_t* tip = p.tips.data() + static_cast<std::size_t>(t) * p.rowWords;
        for (const PackWord& w : plan.words) {
            std::uint64_t planes[32] = {};
            const unsigned all = wordPlanesMask(w.planes);
            for (int b = 0; b < w.units; ++b) {
                const PackUnit& u = plan.units[w.firstUnit + b];
                const unsigned cell = cellSet(m, t, u.character);
                // A missing or empty cell sets every plane of the word, not only the unit's own
                // two or three: a threshold in a five-plane word sets five bits. The tallies
                // recognise such cells by exactly that. The zero test has to come first, as
                // unitPlaneBits scans for the lowest and highest state.
                const unsigned bits = cell == anyState || cell == 0 ? all : unitPlaneBits(u, cell);
                for (int k = 0; k < w.planes; ++k)
                    planes[k] |= static_cast<std::uint64_t>((bits >> k) & 1u) << b;
            }
            // Bits past the last unit are set in every plane, so they look like missing cells and
            // are never counted.
            for (int k = 0; k < w.planes; ++k) tip[w.at + k * w.stride] = planes[k] | w.empty;
        }
    }
}

// Offsets follow the pack's word order. A first run of two words with four planes puts its counts
// at 0 and 320 (5 x 64 each) and its forced masks at 0 and 4.
void SlotTallies::reset(const PackedMatrix& p) {
    countAt.clear();
    forcedAt.clear();
    std::size_t counted = 0, forcedWords = 0;
    for (const WordRun& run : p.runs) {
        for (int i = 0; i < run.words; ++i) {
            countAt.push_back(counted);
            forcedAt.push_back(forcedWords);
            counted += static_cast<std::size_t>(run.planes + 1) * bitsPerWord;
            forcedWords += static_cast<std::size_t>(run.planes);
        }
    }
    counts.assign(counted, 0);
    forced.assign(forcedWords, 0);
    several.assign(static_cast<std::size_t>(p.wordCount), 0);
}

// Reads the planes back from p.tips, so the tips must be filled first. Each word is taken down all
// taxa before the next one.
void tallyTips(const PackedMatrix& p, SlotTallies& tallies) {
    tallies.reset(p);
    for (const WordRun& run : p.runs) {
        const int planes = run.planes;
        for (int i = 0; i < run.words; ++i) {
            const int word = run.firstWord + i;
            std::uint32_t* counts = tallies.countsOf(word);
            std::uint64_t* forced = tallies.forced.data() + tallies.forcedAt[word];
            for (int t = 0; t < p.ntax; ++t) {
                const std::uint64_t* row = p.tip(t) + run.offset + i;
                // `one` collects bits seen in some plane, `two` those seen in at least two, `all`
                // those seen in every plane. `two` must be updated before `one`, or each bit would
                // meet itself and count as held twice.
                std::uint64_t all = ~std::uint64_t{0}, one = 0, two = 0;
                for (int k = 0; k < planes; ++k) {
                    const std::uint64_t x = row[k * run.words];
                    all &= x;
                    two |= one & x;
                    one |= x;
                }
                const std::uint64_t single = one & ~two;
                for (int k = 0; k < planes; ++k) {
                    // Dropping `all` removes missing cells, empty cells and unused bits together,
                    // and also a cell that really holds the state of every plane.
                    const std::uint64_t x = row[k * run.words] & ~all;
                    forced[k] |= x & single;
                    // Clearing the lowest set bit each time makes the loop run once per set bit
                    // instead of 64 times.
                    for (std::uint64_t rest = x; rest != 0; rest &= rest - 1)
                        ++counts[k * bitsPerWord + std::countr_zero(rest)];
                }
                // The 64 entries after the last plane's count the coded cells, each once however
                // many states it holds.
                for (std::uint64_t rest = ~all; rest != 0; rest &= rest - 1)
                    ++counts[planes * bitsPerWord + std::countr_zero(rest)];
                tallies.several[word] |= two & ~all;
            }
        }
    }
}

#if BASE_HAS_64_BYTE_LANES

namespace {

// The vector operations on cells of one width: 32 16-bit cells or 16
// 32-bit cells to a vector, four or two vectors for the 64 bits of a word.
template <class Cell>
struct CellLanes;

// A masked load gives zero in the lanes outside the mask and does not touch their memory, which is
// what lets a window reach past a short row.
template <>
struct CellLanes<std::uint16_t> {
    static constexpr int lanes = 32;
    using Mask = __mmask32;
    BASE_TARGET_64_BYTE_LANES static BASE_INLINE __m512i splat(std::uint32_t x) {
        return _mm512_set1_epi16(static_cast<short>(x));
    }
    BASE_TARGET_64_BYTE_LANES static BASE_INLINE __m512i load(const std::uint16_t* p, Mask m) {
        return _mm512_maskz_loadu_epi16(m, p);
    }
    // The low five bits of an index choose the lane and the next bit chooses between the vectors,
    // so index 40 takes lane 8 of `b`.
    BASE_TARGET_64_BYTE_LANES static BASE_INLINE __m512i permute(__m512i a, __m512i index,
                                                                 __m512i b) {
        return _mm512_permutex2var_epi16(a, index, b);
    }
    BASE_TARGET_64_BYTE_LANES static BASE_INLINE __m512i blend(__m512i into, Mask m, __m512i x) {
        return _mm512_mask_mov_epi16(into, m, x);
    }
    BASE_TARGET_64_BYTE_LANES static BASE_INLINE Mask test(__m512i a, __m512i b) {
        return _mm512_test_epi16_mask(a, b);
    }
    // A lane tested against itself has no common bit only when it is zero, so this marks the empty
    // cells.
    BASE_TARGET_64_BYTE_LANES static BASE_INLINE Mask testZero(__m512i a) {
        return _mm512_testn_epi16_mask(a, a);
    }
    BASE_TARGET_64_BYTE_LANES static BASE_INLINE Mask equal(__m512i a, __m512i b) {
        return _mm512_cmpeq_epi16_mask(a, b);
    }
};

// The same operations on 16 lanes. Here the low four bits of an index choose the lane, so index 20
// takes lane 4 of `b`.
template <>
struct CellLanes<std::uint32_t> {
    static constexpr int lanes = 16;
    using Mask = __mmask16;
    BASE_TARGET_64_BYTE_LANES static BASE_INLINE __m512i splat(std::uint32_t x) {
        return _mm512_set1_epi32(static_cast<int>(x));
    }
    BASE_TARGET_64_BYTE_LANES static BASE_INLINE __m512i load(const std::uint32_t* p, Mask m) {
        return _mm512_maskz_loadu_epi32(m, p);
    }
    BASE_TARGET_64_BYTE_LANES static BASE_INLINE __m512i permute(__m512i a, __m512i index,
                                                                 __m512i b) {
        return _mm512_permutex2var_epi32(a, index, b);
    }
    BASE_TARGET_64_BYTE_LANES static BASE_INLINE __m512i blend(__m512i into, Mask m, __m512i x) {
        return _mm512_mask_mov_epi32(into, m, x);
    }
    BASE_TARGET_64_BYTE_LANES static BASE_INLINE Mask test(__m512i a, __m512i b) {
        return _mm512_test_epi32_mask(a, b);
    }
    BASE_TARGET_64_BYTE_LANES static BASE_INLINE Mask testZero(__m512i a) {
        return _mm512_testn_epi32_mask(a, a);
    }
    BASE_TARGET_64_BYTE_LANES static BASE_INLINE Mask equal(__m512i a, __m512i b) {
        return _mm512_cmpeq_epi32_mask(a, b);
    }
};

// A window of neighbouring cells of a row (two vectors' worth, fewer at
// the row's end) and the word's bits it fills: bit b takes cell index[b]
// of the window.
struct Source {
    int column = 0;
    int cells = 0;
    // No two sources of a word share a bit, since each unit is given to one source only.
    std::uint64_t bits = 0;
};

struct BlockedWord {
    int firstSource = 0, sources = 0;
    int maskAt = -1;  // its per-bit plane masks, or -1: plane k is state k for every bit
};

// Depends on the plan and the number of columns, not on the cells, so it is built once and reused
// for every row. The entries of source s start at indices[64 * s].
template <class Cell>
struct BlockedPlan {
    std::vector<Source> sources;
    std::vector<Cell> indices;  // 64 per source
    std::vector<Cell> masks;    // planes x 64 per word with masks
    std::vector<BlockedWord> words;
};

// The test that gives plane k of a unit from its cell: a nonadditive
// character's plane k holds state k; a threshold's lower plane the states
// below it, its upper plane those at or above it. Missing and empty cells
// are told apart by the fill itself.
template <class Cell>
Cell planeMask(const PackUnit& u, int k) {
    // Planes the unit lacks get an empty mask, so a coded cell leaves them clear. With threshold
    // 3, plane 0 tests 0b0111 and plane 1 its complement; the cell 0b1100 meets both and sets both
    // planes, as unitPlaneBits does.
    if (u.kind == UnitKind::nonadditive)
        return k < u.planes ? static_cast<Cell>(std::uint64_t{1} << k) : Cell{0};
    const Cell below = static_cast<Cell>((std::uint64_t{1} << u.threshold) - 1);
    if (k == 0) return below;
    if (k == 1) return static_cast<Cell>(~below);
    return 0;
}

// Goes through each word's units in order and keeps using the latest window while the characters
// fall inside it, so neighbouring characters share one pair of loads.
template <class Cell>
BlockedPlan<Cell> blockedPlan(const PackPlan& plan, int nchar) {
    constexpr int window = 2 * CellLanes<Cell>::lanes;
    BlockedPlan<Cell> bp;
    for (const PackWord& w : plan.words) {
        BlockedWord bw;
        bw.firstSource = static_cast<int>(bp.sources.size());
        bool plain = true;
        for (int b = 0; b < w.units; ++b) {
            const PackUnit& u = plan.units[w.firstUnit + b];
            // A word of nonadditive units only can do without masks even where its units differ in
            // planes: chooseUnits gives each unit planes up to its highest state, so the higher
            // tests find nothing.
            plain &= u.kind == UnitKind::nonadditive;
            const int c = u.character;
            // The first test makes each word open its own source, and must precede back(), which
            // would otherwise be the previous word's window or not exist. A character can also lie
            // before the window, because units are sorted by weight and planes first.
            if (bp.sources.size() == static_cast<std::size_t>(bw.firstSource) ||
                c < bp.sources.back().column ||
                c >= bp.sources.back().column + bp.sources.back().cells) {
                Source s;
                // The window is pulled left at the row's end to stay full. With 300 columns of
                // 16-bit cells, character 290 gives column 236 and index 54. Only a row shorter
                // than a window gets fewer cells, starting from column 0.
                s.column = std::max(0, std::min(c, nchar - window));
                s.cells = std::min(window, nchar - s.column);
                bp.sources.push_back(s);
                // Entries of bits that belong to other sources stay 0; the fill ignores what they
                // fetch because it blends by `bits`.
                bp.indices.resize(bp.indices.size() + bitsPerWord, 0);
            }
            Source& s = bp.sources.back();
            s.bits |= std::uint64_t{1} << b;
            bp.indices[bp.indices.size() - bitsPerWord + b] = static_cast<Cell>(c - s.column);
        }
        bw.sources = static_cast<int>(bp.sources.size()) - bw.firstSource;
        if (!plain) {
            // Kept as an offset, not a pointer, because `masks` moves as it grows. A word of three
            // planes takes 192 cells here.
            bw.maskAt = static_cast<int>(bp.masks.size());
            bp.masks.resize(bp.masks.size() + static_cast<std::size_t>(w.planes) * bitsPerWord, 0);
            for (int k = 0; k < w.planes; ++k)
                for (int b = 0; b < w.units; ++b)
                    bp.masks[bw.maskAt + k * bitsPerWord + b] =
                        planeMask<Cell>(plan.units[w.firstUnit + b], k);
        }
        bp.words.push_back(bw);
    }
    return bp;
}

// Byte counters of the tallies, 64 to a vector, emptied into the 32-bit
// counts before they can overflow.
constexpr int rowsPerFlush = 255;

// The bytes have the size and numbering of tallies.counts, so entry i goes to entry i. A row adds
// at most one to each byte.
void flushCounters(std::vector<std::uint8_t>& bytes, SlotTallies& tallies) {
    for (std::size_t i = 0; i < bytes.size(); ++i) tallies.counts[i] += bytes[i];
    std::fill(bytes.begin(), bytes.end(), 0);
}

// For each row and word it gathers up to 64 cells into bit order, tests them into planes and, if
// asked, tallies those planes. The tips must already be sized and the tallies reset, and the
// processor must have been checked for 64-byte lanes.
template <class Cell>
BASE_TARGET_64_BYTE_LANES void fillRows(const core::DataMatrix& m, const PackPlan& plan,
                                        const BlockedPlan<Cell>& bp, PackedMatrix& p,
                                        SlotTallies* tallies) {
    using L = CellLanes<Cell>;
    using Mask = typename L::Mask;
    // Two groups of 32 lanes for 16-bit cells, four groups of 16 for 32-bit ones.
    constexpr int lanes = L::lanes, groups = bitsPerWord / lanes;
    constexpr Mask allLanes = static_cast<Mask>(~Mask{0});
    const Cell missing = sizeof(Cell) == 4 ? static_cast<Cell>(core::wideMissingSet)
                                           : static_cast<Cell>(core::missingSet);
    const __m512i missingLanes = L::splat(missing);
    const __m512i one = _mm512_set1_epi8(1);
    // Counted in cells, not rows: with 300 columns of wide cells it is nearly seven rows ahead.
    const std::size_t prefetchCells = 2048;
    std::vector<std::uint8_t> counterBytes;
    if (tallies != nullptr) counterBytes.assign(tallies->counts.size(), 0);
    std::uint8_t* const counters = tallies != nullptr ? counterBytes.data() : nullptr;
    const std::size_t* const countAt = tallies != nullptr ? tallies->countAt.data() : nullptr;
    const std::size_t* const forcedAt = tallies != nullptr ? tallies->forcedAt.data() : nullptr;
    std::uint64_t* const forced = tallies != nullptr ? tallies->forced.data() : nullptr;
    std::uint64_t* const several = tallies != nullptr ? tallies->several.data() : nullptr;
    for (int t = 0; t < m.ntax; ++t) {
        const Cell* row;
        if constexpr (sizeof(Cell) == 4)
            row = m.wideSets.data() + static_cast<std::size_t>(t) * m.nchar;
        else
            row = m.nodeStates.row(t);
        std::uint64_t* tip = p.tips.data() + static_cast<std::size_t>(t) * p.rowWords;
        const Cell* ahead = row + prefetchCells;
        for (std::size_t w = 0; w < plan.words.size(); ++w) {
            const PackWord& word = plan.words[w];
            const BlockedWord& bw = bp.words[w];
            __m512i cells[groups];
            // Bits that no source fills keep the missing value and so end up set in every plane.
            for (int g = 0; g < groups; ++g) cells[g] = missingLanes;
            for (int i = 0; i < bw.sources; ++i) {
                const Source& s = bp.sources[bw.firstSource + i];
                // The masks split the window over two loads. With 16-bit cells, a window of 5
                // gives a low mask of 0b11111 and an empty high one; a window of 40 fills the low
                // mask and sets 8 lanes of the high. The comparisons also keep the shifts below
                // the width of the mask.
                const Mask low =
                    s.cells >= lanes ? allLanes : static_cast<Mask>((1u << s.cells) - 1u);
                const Mask high = s.cells >= 2 * lanes ? allLanes
                                  : s.cells <= lanes
                                      ? Mask{0}
                                      : static_cast<Mask>((1u << (s.cells - lanes)) - 1u);
                // Some rows ahead of the cells read, so that they come from
                // memory while this row is packed.
                _mm_prefetch(reinterpret_cast<const char*>(ahead + s.column), _MM_HINT_T0);
                const __m512i a = L::load(row + s.column, low),
                              b = L::load(row + s.column + lanes, high);
                const Cell* index =
                    bp.indices.data() + static_cast<std::size_t>(bw.firstSource + i) * bitsPerWord;
                for (int g = 0; g < groups; ++g) {
                    // The cast keeps just this group's share of the 64 bits. A group without any
                    // is skipped, which saves the permutation.
                    const Mask taken = static_cast<Mask>(s.bits >> (g * lanes));
                    if (taken == 0) continue;
                    const __m512i moved = L::permute(a, _mm512_loadu_si512(index + g * lanes), b);
                    cells[g] = L::blend(cells[g], taken, moved);
                }
            }
            // The bits to be set in every plane: unused ones, missing cells and empty cells, the
            // same cases in which the literal fill sets all planes.
            std::uint64_t any = word.empty;
            for (int g = 0; g < groups; ++g)
                any |= static_cast<std::uint64_t>(static_cast<Mask>(
                           L::equal(cells[g], missingLanes) | L::testZero(cells[g])))
                       << (g * lanes);
            std::uint64_t planes[32];
            const int planeCount = word.planes;
            const Cell* masks = bw.maskAt >= 0 ? bp.masks.data() + bw.maskAt : nullptr;
            std::uint64_t* out = tip + word.at;
            const std::size_t stride = word.stride;
            for (int k = 0; k < planeCount; ++k) {
                std::uint64_t bits = any;
                if (masks == nullptr) {
                    // One state serves all 64 bits: plane 3 tests 0b1000, so the cell 0b1010 sets
                    // planes 1 and 3.
                    const __m512i state = L::splat(static_cast<Cell>(std::uint64_t{1} << k));
                    for (int g = 0; g < groups; ++g)
                        bits |= static_cast<std::uint64_t>(L::test(cells[g], state)) << (g * lanes);
                } else {
                    for (int g = 0; g < groups; ++g)
                        bits |=
                            static_cast<std::uint64_t>(L::test(
                                cells[g], _mm512_loadu_si512(masks + k * bitsPerWord + g * lanes)))
                            << (g * lanes);
                }
                // Kept beside the strided copy in the row so that the tally below can use the
                // planes without reading them back.
                planes[k] = bits;
                out[k * stride] = bits;
            }
            if (counters == nullptr) continue;
            // The same sums as in tallyTips, which must give equal tallies; `twice` again comes
            // before `once`.
            std::uint64_t all = ~std::uint64_t{0}, once = 0, twice = 0;
            for (int k = 0; k < planeCount; ++k) {
                all &= planes[k];
                twice |= once & planes[k];
                once |= planes[k];
            }
            const std::uint64_t single = once & ~twice, coded = ~all;
            std::uint8_t* count = counters + countAt[w];
            std::uint64_t* forcedOf = forced + forcedAt[w];
            for (int k = 0; k < planeCount; ++k) {
                const std::uint64_t x = planes[k] & coded;
                const __m512i c = _mm512_loadu_si512(count + k * bitsPerWord);
                // Bit b of the mask matches byte b of the vector, so one masked addition steps 64
                // counters.
                _mm512_storeu_si512(count + k * bitsPerWord, _mm512_mask_add_epi8(c, x, c, one));
                forcedOf[k] |= x & single;
            }
            const __m512i c = _mm512_loadu_si512(count + planeCount * bitsPerWord);
            _mm512_storeu_si512(count + planeCount * bitsPerWord,
                                _mm512_mask_add_epi8(c, coded, c, one));
            several[w] |= twice & coded;
        }
        // After 255 rows a byte can be at its largest value, so it is emptied before the next row.
        // With 600 rows this happens after rows 255 and 510, and the final flush adds the last 90.
        if (tallies != nullptr && (t + 1) % rowsPerFlush == 0)
            flushCounters(counterBytes, *tallies);
    }
    if (tallies != nullptr) flushCounters(counterBytes, *tallies);
}

template <class Cell>
void fillBlocked(const core::DataMatrix& m, const PackPlan& plan, PackedMatrix& p,
                 SlotTallies* tallies) {
    const BlockedPlan<Cell> bp = blockedPlan<Cell>(plan, m.nchar);
    // No clearing is needed, since the runs cover the row without gaps and fillRows writes every
    // plane of every word.
    p.tips.resize(static_cast<std::size_t>(m.ntax) * static_cast<std::size_t>(p.rowWords));
    // Must come before fillRows, which sizes its byte counters from the counts and takes pointers
    // into these vectors.
    if (tallies != nullptr) tallies->reset(p);
    fillRows<Cell>(m, plan, bp, p, tallies);
}

}  // namespace

#endif

bool fillTipsBlocked(const core::DataMatrix& m, const PackPlan& plan, PackedMatrix& p,
                     SlotTallies* tallies, int mostLaneBytes) {
#if BASE_HAS_64_BYTE_LANES
    // A build that contains the vector code may still run on a processor without such lanes, so
    // this is asked before any of it is entered. Nothing has been written yet, and the caller can
    // fall back to the literal fill.
    if (base::widestLaneBytes(mostLaneBytes) < 64) return false;
    // The cell type must match the array that fillRows reads: wideSets for 32-bit cells,
    // nodeStates for 16-bit ones.
    if (m.wideStates)
        fillBlocked<std::uint32_t>(m, plan, p, tallies);
    else
        fillBlocked<std::uint16_t>(m, plan, p, tallies);
    return true;
#else
    (void)m, (void)plan, (void)p, (void)tallies, (void)mostLaneBytes;
    return false;
#endif
}

}  // namespace arbrix::search
