/*
 * Counts the cells of a taxon by class and formats the results as fixed-column text. count_cells
 * scans one row, and its result feeds both statistics_line, which lays out one taxon, and
 * count_matrix_cells, which adds up the whole matrix. Percentages are truncated integer arithmetic
 * throughout.
 */
#include "nuxa/edit/statistics.h"

#include <algorithm>
#include <cstdio>

namespace nuxa {

namespace {

std::string formatted(const char* format, auto... values) {
    char buffer[64];
    // snprintf returns the length the full text would have had, or a negative value on error, so
    // the result is clamped to 0 to 63 before use.
    const int n = std::snprintf(buffer, sizeof buffer, format, values...);
    return std::string(buffer,
                       static_cast<std::size_t>(std::max(0, std::min<int>(n, sizeof buffer - 1))));
}

// Writes `text` over `line` from `column`, widening it as needed.
void place(std::string& line, std::size_t column, std::string_view text) {
    if (line.size() < column + text.size()) line.resize(column + text.size(), ' ');
    line.replace(column, text.size(), text);
}

}  // namespace

CellCounts count_cells(const core::DataMatrix& m, int taxon) {
    CellCounts k;
    const std::string& row = m.codes[taxon];
    // Cells of other kinds raise no counter; they count as real because real is found by
    // subtraction.
    for (int c = 0; c < m.nchar; ++c) {
        const char cell = row[c];
        if (cell >= '0' && cell <= '9') ++k.states[static_cast<std::size_t>(cell - '0')];
        if (cell == '?') ++k.missing;
        if (cell == '-') ++k.uncertain;
        if (cell == '*') ++k.polymorphic;
    }
    return k;
}

std::string statistics_line(const core::DataMatrix& m, int taxon, const CellCounts& counts) {
    std::string line = std::to_string(taxon) + "." + m.taxonNames[taxon];
    // Both pads and cuts: short labels are filled with dots, long ones lose everything after
    // column 14.
    line.resize(15, '.');
    const int real = m.nchar - counts.not_real();
    // The product is formed in long long so that it cannot overflow int, and an empty matrix gives
    // 0 instead of a division by zero.
    const int percent =
        m.nchar > 0 ? static_cast<int>(static_cast<long long>(real) * 100 / m.nchar) : 0;
    // The percentage takes the label's last columns; a full "100" would
    // run into the name, so the name gives up one more column for a blank.
    if (percent >= 100) place(line, 11, " ");
    place(line, 12, formatted("%3d%c %2d", percent, '%', real));
    for (std::size_t k = 0; k < counts.states.size(); ++k)
        place(line, 23 + 4 * k, formatted("%3d", counts.states[k]));
    place(line, 68,
          formatted("%2d %2d %2d %2d", counts.missing, counts.uncertain, counts.polymorphic,
                    counts.not_real()));
    return line;
}

std::string total_line(std::string_view label, std::uint64_t n, std::uint64_t cells) {
    const std::uint64_t whole = cells > 0 ? n * 100 / cells : 0;
    // Carries the remainder on for two more digits: for 2 of 3, 200 / 3 is 66 with remainder 2,
    // and 2 * 100 / 3 gives 66 again. The %02u keeps a leading zero, as in 0.01.
    const std::uint64_t hundredths = cells > 0 ? (n * 100) % cells * 100 / cells : 0;
    return std::string(label) + std::to_string(n) + " cells, " + std::to_string(whole) + "." +
           formatted("%02u", static_cast<unsigned>(hundredths)) + " %";
}

MatrixTotals count_matrix_cells(const core::DataMatrix& m) {
    MatrixTotals totals;
    totals.cells = static_cast<std::uint64_t>(m.nchar) * static_cast<std::uint64_t>(m.ntax);
    // Deactivated taxa are counted too, in agreement with the cells total, which covers all ntax
    // rows.
    for (int t = 0; t < m.ntax; ++t) {
        const CellCounts counts = count_cells(m, t);
        totals.missing += static_cast<std::uint64_t>(counts.missing);
        totals.uncertain += static_cast<std::uint64_t>(counts.uncertain);
        totals.polymorphic += static_cast<std::uint64_t>(counts.polymorphic);
    }
    return totals;
}

}  // namespace nuxa
