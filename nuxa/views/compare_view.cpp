#include "nuxa/views/compare_view.h"

#include <algorithm>

#include "nuxa/screen/dialogs.h"
#include "nuxa/screen/screen_input.h"

namespace nuxa {

namespace {

constexpr int keyEsc = 27;
constexpr int lastLineRow = 22;  // a page ends after the line on this row
constexpr int cellsColumn = 40;
constexpr int lastListRow = 23;  // rows below the lines are cleared up to here

// A key at a page's end; the input running out counts as Esc.
int page_key(TextScreen& s, int attr) {
    put_text(s, "HIT RETURN TO CONTINUE", std::min(24, s.page.rows - 1), 1, attr);
    const int key = read_key(s);
    if (key == noKey) return keyEsc;
    if (key == 0) (void)read_key(s);
    return key;
}

}  // namespace

void compare_taxa(TextScreen& s, const core::DataMatrix& m) {
    const ColourScheme& k = s.colours;
    clear_screen(s);
    set_cursor(s, 1, 1);
    put_text(s, "COMPARING...", 0, 0, k.text);
    const std::vector<int> taxa = selected_taxa(m);
    if (static_cast<int>(taxa.size()) > mostComparedTaxa) {
        (void)message_box(s, 10, 10, "TOO MANY TAXA SELECTED FOR COMPARE (HIT ANY KEY)");
        return;
    }
    const int count = static_cast<int>(taxa.size());
    for (int i = 0; i < count; ++i)
        put_text_max(s, m.taxonNames[taxa[i]], i, cellsColumn + 2 * i, k.hilight, 20);
    const int firstRow = count + 1;
    int row = firstRow;
    for (int c = 0; c < m.nchar; ++c) {
        put_text(s, compare_line(m, c), row, 1, k.text);
        for (int i = 0; i < count; ++i)
            put_cell(s, m.codes[taxa[i]][c], row, cellsColumn + 2 * i, k.text);
        if (!taxa.empty() && cells_differ(m, taxa, c)) set_attr_rect(s, row, 0, 1, 80, k.hilight);
        // The last page ends with the closing wait below, not with one of its own.
        if (row == lastLineRow && c + 1 < m.nchar) {
            if (page_key(s, k.hilight) == keyEsc) return;
            set_attr_rect(s, count, 0, lastListRow - count + 1, 80, k.text);
            row = firstRow;
        } else {
            ++row;
        }
    }
    if (row <= lastListRow) clear_rect(s, row, 0, lastListRow - row + 1, 80, k.text);
    (void)page_key(s, k.hilight);
}

}  // namespace nuxa
