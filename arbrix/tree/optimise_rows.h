#pragma once
// The sweeps of the whole-tree optimisation, run a node row at a time over
// many characters at once. Internal to arbrix/tree: callers use optimiseAll.

#include "arbrix/tree/optimise.h"

namespace arbrix {

// The literal candidate search over the neighbours' sets of one character.
BestStates bestStatesOfSets(const core::StateSet* neighbours, int count,
                            const core::CharacterInfo& info);

// Steps 2 to 6 of the optimisation for every character: sets, ambiguity
// counts, steps and origin counts (L and Lw are the caller's sums).
// The characters go in one contiguous block per thread of the options'
// pool, or in blocks of their blockWidth when that is set.
// changeCounts: see optimiseAll.
void optimiseRows(const Tree& t, core::DataMatrix& m, CharacterFit& f, TieRule rule,
                  std::vector<int>* changeCounts, const OptimiseOptions& options);

// optimiseCharacter of a file with wide states: the 32-bit rows of
// character c, its narrowed copy in the 16-bit table, its steps; origin
// counts untouched.
void optimiseWideCharacter(const Tree& t, core::DataMatrix& m, CharacterFit& f, TieRule rule,
                           int c);

// computeBounds for every character, a terminal row at a time.
void computeAllBoundsRows(core::DataMatrix& m, CharacterFit& f, const OptimiseOptions& options);

// Keeps the bounds of character c, whose coded cells show `observed` states
// from `lowest` to `highest` and whose bush length is `g`, in the fit and in
// the matrix. With no coded cell there is no state to count from: the
// character is constant and adds nothing to G and M.
inline void keepBounds(core::CharacterInfo& info, CharacterFit& f, int c, int observed, int lowest,
                       int highest, int g) {
    int minimum = info.nonadditive ? observed - 1 : highest - lowest;
    if (observed == 0) minimum = g = 0;
    f.minimumSteps[c] = minimum;
    f.bushSteps[c] = g;
    f.observedStateCount[c] = observed;
    info.minimumSteps = minimum;
    info.maximumSteps = g;
    info.observedStateCount = observed;
}

}  // namespace arbrix
