/*
 * Counts the least steps of each character on a tree and turns the totals into fit indices. The
 * single-character functions go straight to the literal counts in search, while computeExactFit
 * packs the whole matrix, or reuses a cached pack, and fills an ExactFit. The index functions read
 * that ExactFit alone, so it must be filled first.
 */
#include "arbrix/tree/exact_length.h"

#include "arbrix/search/literal_length.h"
#include "arbrix/search/packed_matrix.h"
#include "arbrix/search/tree_length.h"

namespace arbrix {

namespace {

search::RootedTree rootedOf(const Tree& t) {
    return search::rootedFromParents(t.ntax, t.root, t.parent);
}

}  // namespace

int exactSteps(const Tree& t, const core::DataMatrix& m, int c) {
    return search::literalSteps(rootedOf(t), m, c);
}

int exactMinimumSteps(const core::DataMatrix& m, int c) {
    return search::literalMinimumSteps(m, c);
}

int exactBushSteps(const core::DataMatrix& m, int c) {
    return search::literalBushSteps(m, c);
}

void computeExactFit(const Tree& t, const core::DataMatrix& m, ExactFit& fit, ExactCache* cache) {
    const auto n = static_cast<std::size_t>(m.nchar);
    fit.length = fit.weightedLength = 0;
    fit.minimumTotal = fit.bushTotal = 0;
    ExactCache own;
    ExactCache& c = cache != nullptr ? *cache : own;
    // The columns are summarised in the fingerprint's pass, for the pack
    // should it be out of date.
    search::ColumnSummary summary;
    const std::uint64_t fingerprint = search::matrixFingerprint(m, &summary);
    // A fresh cache has fingerprint 0, which a matrix might share, so the missing pack is tested
    // too. Without a caller's cache, own is empty and the matrix is packed on each call.
    if (!c.packed || c.fingerprint != fingerprint) {
        // Every character, active or not, is counted: the table lists them all.
        search::CharacterBounds bounds;
        c.packed = std::make_shared<search::PackedMatrix>(
            search::packMatrix(m, search::everyCharacter(m), &bounds, &summary));
        c.minimumSteps = std::move(bounds.minimum);
        c.bushSteps = std::move(bounds.bush);
        c.fingerprint = fingerprint;
    }
    search::stepsOnTree(*c.packed, rootedOf(t), fit.steps);
    // Copied, not moved, since the cache must keep its bounds for the next call.
    fit.minimumSteps = c.minimumSteps;
    fit.bushSteps = c.bushSteps;
    for (std::size_t i = 0; i < n; ++i) {
        const core::CharacterInfo& info = m.characters[i];
        // An inactive character keeps its entry in steps but adds nothing to the totals.
        if (info.deactivated) continue;
        fit.length += fit.steps[i];
        // Widened before multiplying, so the product cannot overflow an int.
        fit.weightedLength += static_cast<std::int64_t>(info.weight) * fit.steps[i];
        fit.minimumTotal += static_cast<double>(info.weight) * fit.minimumSteps[i];
        fit.bushTotal += static_cast<double>(info.weight) * fit.bushSteps[i];
    }
}

std::optional<double> exactCI(const ExactFit& f) {
    if (f.weightedLength == 0) return std::nullopt;
    return f.minimumTotal / static_cast<double>(f.weightedLength);
}

std::optional<double> exactRI(const ExactFit& f) {
    if (f.bushTotal == f.minimumTotal) return std::nullopt;
    // With minimum 91, length 183 and bush 372 this is 189 / 281, about 0.673; exactCI gives 91 /
    // 183, about 0.497, and exactRC their product, about 0.334.
    return (f.bushTotal - static_cast<double>(f.weightedLength)) / (f.bushTotal - f.minimumTotal);
}

std::optional<double> exactRC(const ExactFit& f) {
    const auto ci = exactCI(f);
    const auto ri = exactRI(f);
    if (!ci || !ri) return std::nullopt;
    return *ci * *ri;
}

std::optional<double> exactCharacterCI(const ExactFit& f, int c) {
    const auto i = static_cast<std::size_t>(c);
    if (f.steps[i] == 0) return std::nullopt;
    return static_cast<double>(f.minimumSteps[i]) / f.steps[i];
}

std::optional<double> exactCharacterRI(const ExactFit& f, int c) {
    const auto i = static_cast<std::size_t>(c);
    if (f.bushSteps[i] == f.minimumSteps[i]) return std::nullopt;
    // The cast applies to the difference before dividing, which keeps the fraction.
    return static_cast<double>(f.bushSteps[i] - f.steps[i]) / (f.bushSteps[i] - f.minimumSteps[i]);
}

}  // namespace arbrix
