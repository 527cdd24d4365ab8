#include "nuxa/edit/compare.h"

#include <algorithm>

namespace nuxa {

namespace {

constexpr int lineWidth = 38;  // the columns before the cells

}  // namespace

std::vector<int> selected_taxa(const core::DataMatrix& m) {
    std::vector<int> taxa;
    for (int t = 0; t < m.ntax; ++t)
        if (m.taxonSelected[t]) taxa.push_back(t);
    return taxa;
}

bool cells_differ(const core::DataMatrix& m, const std::vector<int>& taxa, int c) {
    for (const int t : taxa)
        if (m.codes[t][c] != m.codes[taxa.front()][c]) return true;
    return false;
}

std::string compare_line(const core::DataMatrix& m, int c) {
    const std::string& name = m.characters[c].name;
    const std::string head = "Char " + std::to_string(c) + ": ";
    // The name is right-aligned in 28 columns while the number has one
    // digit; a longer number or name takes its room from the name, so the
    // closing ":" always stands before the cells.
    const std::size_t room = lineWidth - std::min<std::size_t>(head.size() + 2, lineWidth);
    const std::string shown = name.substr(0, room);
    return head + std::string(room - shown.size(), ' ') + shown + " :";
}

}  // namespace nuxa
