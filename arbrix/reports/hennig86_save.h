#pragma once
// The tree program's saves (SAVE, SELMATRIX, TRCMATRIX, CONSMATRIX) to a name
// read by Hennig86's rules of a matrix those rules cannot hold: they ask
// first (core/reader/hennig86_form.h), and y saves under the name ending in ".tnt"
// instead, n in Hennig86's forms (a cell of several states by its lowest
// state, a state above 9 as "?", the dialect's sets and the commands those
// rules misread left out), anything else nothing.

#include <string>
#include <vector>

#include "arbrix/reports/report_io.h"
#include "core/data_matrix.h"
#include "core/reader/hennig86_form.h"

namespace arbrix {

inline constexpr core::Hennig86Forms treeHennig86Forms{"ITS LOWEST STATE", "THEIR LOWEST STATES"};

// The cells of these rows (terminals and internal nodes) that Hennig86's
// forms cannot hold.
core::Hennig86Misfits hennig86CellMisfits(const core::DataMatrix& m, const std::vector<int>& rows);

struct Hennig86Save {
    bool write = true;   // false: the user chose nothing
    bool forms = false;  // written in Hennig86's forms
    core::Hennig86Misfits misfits;
};

// Asks, where the target is read by Hennig86's rules and the matrix holds
// what they cannot (its cells in `rows`, and with `withCommands` its kept
// commands and character sets); `target` becomes the dialect's name on y.
Hennig86Save settleHennig86Save(const core::DataMatrix& m, const std::vector<int>& rows,
                                bool withCommands, std::string& target, const ReportIo& io);

}  // namespace arbrix
