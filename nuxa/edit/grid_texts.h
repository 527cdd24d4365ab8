#pragma once
// What the grid shows of the matrix, apart from where it stands and in
// which colour (views/grid_draw.h draws it): how many taxa fit, the texts of
// the labels, the column list and the character box.

#include <string>
#include <string_view>
#include <vector>

#include "core/data_matrix.h"
#include "nuxa/edit/grid_view.h"

namespace nuxa {

// The mark before a character's number on the ruler and in its labels.
inline constexpr char rulerMark = '\xc9';

// A cell as the grid shows it: a bracketed cell as the polymorphism symbol.
inline char shown_cell(char code) {
    return core::isBracketCode(code) ? '*' : code;
}

// The taxa rows on screen from the first taxon shown.
int visible_taxon_rows(const GridView& v, const core::DataMatrix& m);

// "<mark>number.name" of a character, the number raised by VPLUS.
std::string character_ruler_label(const core::DataMatrix& m, int c, int characterOffset);

// "[number.name" of a taxon: "]" for a deactivated one, "*" after the
// number of a selected one, the number raised by TPLUS.
std::string taxon_label(const core::DataMatrix& m, int t, int taxonOffset);

// The title's first line up to its line end: title lines keep their line
// ends as read.
std::string_view first_title_line(const core::DataMatrix& m);

// A taxon's line of the column list of the current character: its cell and
// name (list 1), or its cell and that state's name (list 2).
std::string column_list_text(const core::DataMatrix& m, const GridView& v, int t);

// The lines of the current character's box: its number, weight, additivity,
// activity, name and named states, between blank lines.
std::vector<std::string> character_box_lines(const core::DataMatrix& m, int c, int characterOffset);

}  // namespace nuxa
