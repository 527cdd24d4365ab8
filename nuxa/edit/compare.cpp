#include "nuxa/edit/compare.h"

#include <algorithm>

#include "nuxa/screen/dialogs.h"
#include "nuxa/screen/screen_input.h"

namespace nuxa {

namespace {

constexpr int keyEsc = 27;
constexpr int lastLineRow = 22;  // a page ends after the line on this row
constexpr int lineWidth = 38;
constexpr int cellsColumn = 40;
constexpr int lastListRow = 23;  // rows below the lines are cleared up to here

// A key at a page's end; the input running out counts as Esc.
int pageKey(TextScreen& s, int attr) {
    put_text(s, "HIT RETURN TO CONTINUE", std::min(24, s.page.rows - 1), 1, attr);
    const int key = read_key(s);
    if (key == noKey) return keyEsc;
    if (key == 0) (void)read_key(s);
    return key;
}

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
            if (pageKey(s, k.hilight) == keyEsc) return;
            set_attr_rect(s, count, 0, lastListRow - count + 1, 80, k.text);
            row = firstRow;
        } else {
            ++row;
        }
    }
    if (row <= lastListRow) clear_rect(s, row, 0, lastListRow - row + 1, 80, k.text);
    (void)pageKey(s, k.hilight);
}

}  // namespace nuxa
