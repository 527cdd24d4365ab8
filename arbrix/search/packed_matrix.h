#pragma once
// The matrix packed for counting: sixty-four characters to a machine word,
// one word (a bit plane) per state, so that a node's state sets for those
// characters are a few words and Fitch's step for all of them is a handful
// of AND and OR operations; the steps are one population count.
//
// What goes into the planes, exactly as the exact count reads the cells:
//  - a nonadditive character: one plane per state 0 to its highest; a cell
//    sets the planes of its states (a polymorphic cell is uncertain: any of
//    them), a missing cell sets every plane;
//  - an additive character whose cells are all intervals (a single state or
//    a run such as [123]): recoded exactly as one two-state character per
//    threshold t above its lowest state ("state >= t"), Farris's count being
//    the sum of the thresholds' Fitch counts; a cell whose interval spans the
//    threshold is uncertain there;
//  - an additive character with a polymorphic cell that is not an interval
//    ([02]) cannot be split so: it is kept apart as cost vectors over its
//    states (Sankoff's form of Farris's count), one small array a node.
// States a character never shows add planes that only missing cells set; no
// reconstruction needs them, so they change no count.
//
// Characters stand in the order of their weight, then of their state
// count, and fill words of 64 one after the other (a new word at each new
// weight, so that a word's steps are its population count times that
// weight); a word has the planes of its characters of most states. Bits past
// the last character of a word are set in every plane, as a missing entry
// is, and never count.

#include <cstdint>
#include <vector>

#include "core/data_matrix.h"

namespace arbrix::search {

constexpr int bitsPerWord = 64;

struct PackRequest {
    // Per character: the weight its steps count with; 0 leaves it out.
    std::vector<int> weights;
    // Leave out characters whose steps are the same on every tree (at most
    // one state held by two or more taxa and no polymorphic cell); their
    // weighted steps go into constantLength. For the search only: a count
    // of every character's steps needs every character in.
    bool dropUninformative = false;
    // Filled a cell and a bit at a time, the reference the blocked fill is
    // tested against, on any processor.
    bool literal = false;
};

// Weights for the search: each active character's weight, 0 for inactive.
PackRequest searchRequest(const core::DataMatrix& m);
// Every character with weight 1, active or not: the per-character count.
PackRequest everyCharacter(const core::DataMatrix& m);

// Words of one state count and weight stand together in a node row, plane
// by plane: plane k of the run's word i is row[offset + k * words + i], so
// that the kernels sweep each plane of a run as one array.
struct WordRun {
    int planes = 2;  // states 0 to planes - 1
    int weight = 1;  // of every character in it
    int offset = 0;  // index of its first word in a node row
    int words = 0;
    int firstWord = 0;  // the number of its first word among all words
};

// Additive characters with a polymorphic cell that is not an interval, as
// cost vectors: for each node and character, `states` costs. Terminals
// hold the cost of each parent state (the distance to the nearest state of
// the cell), so a terminal's vector and a node's passed-up vector are the
// same kind of thing.
struct CostVectors {
    int count = 0;   // characters
    int states = 0;  // states per vector: the highest state of any, plus 1
    std::vector<int> character;
    std::vector<int> weight;
    // ntax rows of count x states, state by state: the cost of state s for
    // character i at s * count + i, so that a sweep over the characters of
    // one state is one array.
    std::vector<std::int32_t> tips;
};

struct PackedMatrix {
    int ntax = 0;
    int nchar = 0;
    int rowWords = 0;   // words of one node's sets
    int wordCount = 0;  // words of 64 characters (each `planes` words in a row)
    std::vector<WordRun> runs;
    std::vector<int> slotCharacter;   // wordCount x 64: the character of each bit, -1 for none
    std::vector<std::uint64_t> tips;  // ntax rows of rowWords
    CostVectors vectors;
    std::int64_t constantLength = 0;  // weighted steps of the characters left out as uninformative

    const std::uint64_t* tip(int taxon) const {
        return tips.data() + static_cast<std::size_t>(taxon) * static_cast<std::size_t>(rowWords);
    }
    const std::int32_t* tipVector(int taxon) const {
        return vectors.tips.data() +
               static_cast<std::size_t>(taxon) * vectors.count * vectors.states;
    }
    int vectorInts() const { return vectors.count * vectors.states; }
};

// What every column holds, which decides the layout before a cell is
// packed: the states its coded cells use, and whether each of its coded
// cells is a run of states (an interval).
struct ColumnSummary {
    std::vector<unsigned> states;
    std::vector<std::uint8_t> intervals;
};

// The fewest steps of each character on any tree (m) and its steps on a
// bush (g), exact in the reading of the count.
struct CharacterBounds {
    std::vector<std::int32_t> minimum, bush;
};

// The pack; with `bounds` (for a pack of every character, everyCharacter),
// m and g worked out in the same pass over the cells; with `summary` (from
// matrixFingerprint of the same matrix), the columns are not read again to
// lay the pack out.
PackedMatrix packMatrix(const core::DataMatrix& m, const PackRequest& request,
                        CharacterBounds* bounds = nullptr, const ColumnSummary* summary = nullptr);

// A fingerprint of what a pack of every character is made from: the counts,
// the additivity of each character and every terminal cell. Equal
// fingerprints stand for the same pack (a pack made once serves every
// count until one of them changes). With `summary`, the columns are
// summarised in the same pass.
std::uint64_t matrixFingerprint(const core::DataMatrix& m, ColumnSummary* summary = nullptr);
// The summary alone.
void summariseColumns(const core::DataMatrix& m, ColumnSummary& summary);

// A pack whose terminals are given state sets directly (the reduced matrix
// of a sector, whose terminals are whole parts of a tree): rows of
// `like.rowWords` words and cost vectors of `like.vectorInts()` each.
PackedMatrix packOfRows(const PackedMatrix& like, const std::vector<const std::uint64_t*>& rows,
                        const std::vector<const std::int32_t*>& vectors);

}  // namespace arbrix::search
