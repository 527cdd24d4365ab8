#pragma once
// Drawing the grid on the text page: the full redraw of rows, ruler, labels
// and status line, kept as a snapshot, and the overlays drawn over it on
// every update (column list, diagonal names, character box, cursor).

#include <array>
#include <cstdint>
#include <string_view>

#include "core/data_matrix.h"
#include "nuxa/edit/grid_view.h"
#include "nuxa/screen/text_screen.h"

namespace nuxa {

struct GridStyle {
    int text = 7, hilight = 31, select = 110, current = 79, taxon = 15, deactivated = 0;
    int infoBox = 23;                 // CNS
    bool highlightCharacter = false;  // HICHAR
    bool highlightTaxon = false;      // HTAX
    int characterOffset = 0;          // VPLUS
    int taxonOffset = 0;              // TPLUS
    int prefixChar = 179, suffixChar = 179;
};

inline constexpr std::string_view menuBarText =
    "File   Edit   Ss   Arbrix   Mode   Taxon   Variable   Describe   Utilities";

// Repaints from the snapshot unless the view moved or a redraw was asked
// for, then draws the overlays and the cursor. Returns true for a full redraw.
// The snapshot is the screen's own, taken at the end of every full redraw.
bool update_screen(TextScreen& screen, std::string_view dataFileName, GridView& v,
                   const core::DataMatrix& m, const GridStyle& style);
void full_redraw(TextScreen& screen, std::string_view dataFileName, GridView& v,
                 const core::DataMatrix& m, const GridStyle& style);
void draw_cursor(TextScreen& screen, const GridView& v, const core::DataMatrix& m,
                 const GridStyle& style);

}  // namespace nuxa
