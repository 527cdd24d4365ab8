#include "arbrix/reports/report_context.h"

namespace arbrix {

void markTaxaBelow(const Tree& t, int node, std::vector<std::uint8_t>& marks) {
    marks.assign(static_cast<std::size_t>(t.ntax), 0);
    if (node < t.ntax) return;
    if (node == t.root) {
        marks.assign(static_cast<std::size_t>(t.ntax), 1);
        return;
    }
    // Parents stand above their children, so one descending sweep from the
    // node finds every node below it.
    std::vector<std::uint8_t> below(static_cast<std::size_t>(node) + 1, 0);
    below[static_cast<std::size_t>(node)] = 1;
    for (int k = node - 1; k >= 0; --k) {
        const int p = t.parent[static_cast<std::size_t>(k)];
        if (p <= node && below[static_cast<std::size_t>(p)]) {
            below[static_cast<std::size_t>(k)] = 1;
        }
    }
    for (int j = 0; j < t.ntax; ++j) marks[static_cast<std::size_t>(j)] = below[j];
}

}  // namespace arbrix
