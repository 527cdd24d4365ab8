#pragma once
// What the reports and writers read of a session, by reference. The session
// builds one from its own members for each command; tests build one over a
// small matrix and tree.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "arbrix/tree/tree_model.h"
#include "core/data_matrix.h"
#include "core/settings.h"

namespace arbrix {

struct ReportContext {
    core::DataMatrix& matrix;        // its terminal rows and, above them, the assigned sets
    TreeModel& model;                // the current tree, the kept trees, the fit, selected nodes
    const core::Settings& settings;  // TPLUS, VPLUS, CTEXT, CHOM and the settings lines
    int& currentCharacter;           // the display's current character
    std::string_view dataFileName;   // the data file read at start
    std::string_view startDate;      // "MM/DD/YY"
    std::string_view tail;           // the data file's text after proc
    std::span<const std::string> editedNameLines;  // cnames entries made while running
};

// Per taxon, 1 when the taxon lies below `node` (isDescendant); read from the
// parent array alone, which numbers every parent above its children.
void markTaxaBelow(const Tree& t, int node, std::vector<std::uint8_t>& marks);

}  // namespace arbrix
