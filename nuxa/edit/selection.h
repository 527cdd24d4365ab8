#pragma once
// Marks on whole taxa and characters: selection, activation and additivity.
// With character focus the marks of the grid's keys go to characters,
// otherwise to taxa.

#include <cstdint>

#include "core/data_matrix.h"

namespace nuxa {

// Ctrl+A / Ctrl+K: every counted character (focus) or taxon.
void select_all(core::DataMatrix& m, bool characters, bool selected);

// "s" and the right mouse button: one character or taxon.
void toggle_selection(core::DataMatrix& m, bool character, int index);

// Alt+[ / Alt+]: the current character (focus) or taxon.
void set_activation(core::DataMatrix& m, bool character, int index, bool deactivated);

// The taxa OPTIONS then RANGE applies to, in the RANGE menu's order.
enum class TaxonRange { selected, unselected, all, current };
void activate_taxa(core::DataMatrix& m, TaxonRange range, int currentTaxon, bool deactivated);

// Alt+- / Alt+=.
void set_additivity(core::DataMatrix& m, int character, bool nonadditive);

}  // namespace nuxa
