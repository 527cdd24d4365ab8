#pragma once
// Edits of one character's coding and weight in character mode, and the
// weights set from the characters' fit. Lengths and totals follow each edit
// without re-optimising.

#include <string_view>

#include "arbrix/tree/optimise.h"
#include "arbrix/tree/tree.h"
#include "core/data_matrix.h"

namespace arbrix {

// Every coded set of c in nodes 0 to the root becomes the single state
// highest(c) - its lowest state. The terminal rows are the matrix, so the
// data change; a polymorphic cell becomes a single state.
void mirrorCharacter(const Tree& t, core::DataMatrix& m, int c);

constexpr int maxWeight = 100;
constexpr const char* weightPrompt = "ENTER WEIGHT FOR CHARACTER: ";

// weight(c) = w, Lw following when c is active, then G and M. A weight
// outside 0-100 is refused and nothing changes.
[[nodiscard]] bool setWeight(core::DataMatrix& m, const CharacterFit& f, TreeScore& score, int c,
                             int w);
// The answer to weightPrompt: empty keeps the weight (G and M are still
// recomputed); a number is set by setWeight; anything else is refused.
[[nodiscard]] bool applyWeightAnswer(core::DataMatrix& m, const CharacterFit& f, TreeScore& score,
                                     int c, std::string_view answer);

// A weight changed elsewhere (a ccode section: the reader's weightChanged
// hook): Lw follows when the character is active; G and M follow with
// refreshBounds once the section ends.
void followWeightChange(const core::DataMatrix& m, const CharacterFit& f, TreeScore& score, int c,
                        int oldWeight, int newWeight);

// The character keeps its states and steps; L and Lw lose or regain them.
void deactivateCharacter(core::DataMatrix& m, const CharacterFit& f, TreeScore& score, int c);
void activateCharacter(core::DataMatrix& m, const CharacterFit& f, TreeScore& score, int c);

// weight = characterCI x characterRI / 100 for every character; Lw, G and M
// recomputed to agree.
void setWeightsFromFit(core::DataMatrix& m, const CharacterFit& f, TreeScore& score);

}  // namespace arbrix
