/*
 * Shows one line of counts per taxon, a page at a time, then clears the page for the totals of the
 * whole matrix. Each page waits for a key, which decides whether to go on. A matrix without taxa
 * goes straight to the totals.
 */
#include "nuxa/views/statistics_view.h"

#include <string>

#include "nuxa/screen/dialogs.h"
#include "nuxa/screen/screen_input.h"

namespace nuxa {

namespace {

constexpr int keyEsc = 27;
constexpr int linesPerPage = 20;

}  // namespace

void show_statistics(TextScreen& s, const core::DataMatrix& m) {
    const ColourScheme& k = s.colours;
    clear_screen(s);
    set_cursor(s, 1, 1);
    int row = 1;
    for (int t = 0; t < m.ntax; ++t) {
        put_text_max(s, statistics_line(m, t, count_cells(m, t)), row, 0, k.text, 80);
        // A page ends after 20 lines or with the last taxon, so 21 taxa give pages of 20 and 1.
        if (row == linesPerPage || t + 1 == m.ntax) {
            put_text(s, statisticsHeader, 0, 0, k.hilight);
            const int key = message_box(s, 22, 0, "HIT ENTER TO CONTINUE");
            // Running out of input counts like Esc: the page stays as drawn and the totals are
            // skipped.
            if (key == keyEsc || key == noKey) return;
            clear_screen(s);
            row = 1;
        } else {
            ++row;
        }
    }
    const MatrixTotals totals = count_matrix_cells(m);
    clear_screen(s);
    put_text(s, "TOTAL CELLS = " + std::to_string(totals.cells), 3, 0, k.text);
    put_text(s, total_line("MISSING (?) = ", totals.missing, totals.cells), 10, 0, k.text);
    put_text(s, total_line("UNCERTAIN (-) = ", totals.uncertain, totals.cells), 12, 0, k.text);
    put_text(s, total_line("POLYMORPHIC (*) = ", totals.polymorphic, totals.cells), 14, 0, k.text);
    put_text(s, total_line("REAL = ", totals.real(), totals.cells), 16, 0, k.text);
    (void)message_box(s, 22, 0, "HIT RETURN TO CONTINUE");
}

}  // namespace nuxa
