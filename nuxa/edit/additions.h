#pragma once
// Adding taxa and characters at the end of the matrix, within the room the
// matrix was allocated with, and renaming a taxon.

#include <functional>
#include <optional>
#include <string>

#include "core/data_matrix.h"
#include "nuxa/edit/matrix_change.h"

namespace nuxa {

// Asked for the name of new taxon j; nothing or an empty answer gives "Taxon%d".
using AskTaxonName = std::function<std::optional<std::string>(int taxon)>;

// Appends n taxa (cut to the room left), each named and with blank cells.
// Returns how many were added; their names and rows go into `log`.
int add_taxa(core::DataMatrix& m, int n, const AskTaxonName& askName, ChangeLog* log = nullptr);

// Appends n characters (cut to the room left): the columns after the last
// one as they stand, blank in a matrix that never had them, the deleted ones
// back otherwise. Returns how many were added.
int add_characters(core::DataMatrix& m, int n);

// A taxon's new name, cut to 49 characters; the longest-name length grows
// with it. True when the name changed.
bool rename_taxon(core::DataMatrix& m, int taxon, const std::string& name,
                  ChangeLog* log = nullptr);

}  // namespace nuxa
