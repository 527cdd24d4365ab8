#pragma once
// Exact lengths beside the program's own count. The neighbourhood method of
// optimise.h can leave a nonadditive character with more steps than its most
// parsimonious reconstruction needs; these figures are the least possible
// steps on the current tree (Fitch's count for nonadditive characters,
// Farris's for additive ones), so that a user can see where the two differ.
// computeExactFit counts them with the search's packed engine, sixty-four
// characters at a time; the single-character functions are the literal
// dynamic programming over a character's states that it is tested against.
//
// Cells read as their authors meant them in the figures published today: a
// polymorphic cell is an uncertainty (the node may take any of its states),
// a missing cell takes any state, and a node with more than two children is
// a hard polytomy (each child's branch counts). The bounds are exact in the
// same reading: m is the fewest steps any tree needs, g the steps on a bush.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "arbrix/search/packed_matrix.h"
#include "arbrix/tree/tree.h"
#include "core/data_matrix.h"

namespace arbrix {

struct ExactFit {
    std::vector<std::int32_t> steps;         // per character, unweighted
    std::vector<std::int32_t> minimumSteps;  // exact m
    std::vector<std::int32_t> bushSteps;     // exact g
    std::int64_t length = 0;                 // over active characters
    std::int64_t weightedLength = 0;
    double minimumTotal = 0;  // weight x m over active characters
    double bushTotal = 0;     // weight x g over active characters
};

// Least steps of character c on the tree (child lists current).
int exactSteps(const Tree& t, const core::DataMatrix& m, int c);
// Fewest steps of character c on any tree, and its steps on a bush.
int exactMinimumSteps(const core::DataMatrix& m, int c);
int exactBushSteps(const core::DataMatrix& m, int c);

// What the count keeps between calls: the matrix packed and the bounds m
// and g, which depend on the cells and the additivity alone. Made afresh
// whenever the matrix's fingerprint differs from the one they were made for.
struct ExactCache {
    std::uint64_t fingerprint = 0;
    std::shared_ptr<const search::PackedMatrix> packed;
    std::vector<std::int32_t> minimumSteps, bushSteps;
};

// Every character at once, with the totals over active characters; with a
// cache, the packing and the bounds are done once for a matrix.
void computeExactFit(const Tree& t, const core::DataMatrix& m, ExactFit& fit,
                     ExactCache* cache = nullptr);

// The indices from the exact totals, as fractions; no value where the
// formula has none (no length, or g equal to m).
std::optional<double> exactCI(const ExactFit& f);
std::optional<double> exactRI(const ExactFit& f);
std::optional<double> exactRC(const ExactFit& f);
// The same for one character.
std::optional<double> exactCharacterCI(const ExactFit& f, int c);
std::optional<double> exactCharacterRI(const ExactFit& f, int c);

}  // namespace arbrix
