/*
 * Turns matrix entries into the strings the grid shows, changing neither matrix nor view. Taxon
 * and character arguments index the matrix directly, so callers pass existing zero-based ones; the
 * offsets alter only the printed number.
 */
#include "nuxa/edit/grid_texts.h"

#include <algorithm>

#include "core/screen_glyphs.h"

namespace nuxa {

int visible_taxon_rows(const GridView& v, const core::DataMatrix& m) {
    // On 25 rows with gridTop 2 the page fits 23 - 2 + 1 = 22 taxa; with 30 taxa and firstTaxon
    // 20, 10 remain.
    return std::clamp(std::min(m.ntax - v.firstTaxon, last_grid_row(v) - v.gridTop + 1), 0,
                      v.screenRows);
}

std::string character_ruler_label(const core::DataMatrix& m, int c, int characterOffset) {
    return std::string(1, rulerMark) + std::to_string(c + characterOffset) + "." +
           m.characters[c].name;
}

std::string taxon_label(const core::DataMatrix& m, int t, int taxonOffset) {
    return std::string(1, m.taxonDeactivated[t] ? ']' : '[') + std::to_string(t + taxonOffset) +
           (m.taxonSelected[t] ? '*' : '.') + core::screenGlyphs(m.taxonNames[t]);
}

std::string_view first_title_line(const core::DataMatrix& m) {
    if (m.titleLines.empty()) return {};
    const std::string_view line = m.titleLines.front();
    // Without a line end, find_first_of gives npos and the whole line is kept. The result is a
    // view, valid only while the title text stays unchanged.
    return line.substr(0, line.find_first_of("\r\n"));
}

std::string column_list_text(const core::DataMatrix& m, const GridView& v, int t) {
    const char cell = shown_cell(m.codes[t][v.currentCharacter]);
    if (v.columnList == 1)
        return std::string(" ") + cell + " " + core::screenGlyphs(m.taxonNames[t]);
    // Only digits index stateNames; a bracketed cell, by now "*", or a letter is shown alone.
    if (cell >= '0' && cell <= '9')
        return std::string(" ") + cell + " " +
               m.characters[v.currentCharacter].stateNames[cell - '0'];
    return std::string(" ") + cell;
}

std::vector<std::string> character_box_lines(const core::DataMatrix& m, int c,
                                             int characterOffset) {
    const core::CharacterInfo& info = m.characters[c];
    std::vector<std::string> lines = {
        "",
        "  Char(" + std::to_string(c + characterOffset) + ") /" + std::to_string(info.weight) + " ",
        info.nonadditive ? "    - nonadditive" : "    + additive",
        info.deactivated ? "    ] deactivated" : "    [ active",
        "  " + info.name + ": ",
    };
    const int lastNamed = std::min(info.namedStateCount, core::maxStates - 1);
    // A negative lowestState starts at 0, so the index stays within the names.
    for (int state = std::max(info.lowestState, 0); state <= lastNamed; ++state)
        lines.push_back("    " + std::to_string(state) + " = " + info.stateNames[state]);
    lines.emplace_back();
    return lines;
}

}  // namespace nuxa
