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
// The characters go in one contiguous block per thread of the optimiser,
// or in blocks of optimiseBlockWidth (rounded up to 16) when that is set
// (tests and benchmarks).
// changeCounts: see optimiseAll.
void optimiseRows(const Tree& t, core::DataMatrix& m, CharacterFit& f, TieRule rule,
                  std::vector<int>* changeCounts = nullptr);
extern int optimiseBlockWidth;
// 32 keeps the 16-bit sweeps in 32-byte vectors on a processor that has
// 64-byte ones (tests compare the two); 0 takes the widest there is.
extern int optimiseVectorBytes;

// optimiseCharacter of a file with wide states: the 32-bit rows of
// character c, its narrowed copy in the 16-bit table, its steps; origin
// counts untouched.
void optimiseWideCharacter(const Tree& t, core::DataMatrix& m, CharacterFit& f, TieRule rule,
                           int c);

// computeBounds for every character, a terminal row at a time.
void computeAllBoundsRows(core::DataMatrix& m, CharacterFit& f);

}  // namespace arbrix
