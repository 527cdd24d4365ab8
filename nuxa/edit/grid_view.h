#pragma once
// The grid's view of the matrix: where the cursor is, what part of the
// matrix is on screen, and the modes that change what keys do. The rules
// that keep the cursor inside the matrix and on screen live here, apart from
// the drawing, so they are tested on plain values.

#include "core/data_matrix.h"

namespace nuxa {

enum class EntryMode { defaultMode, row, column };
enum class LabelsMode { top, cursor, all };

constexpr int startLabelWidth = 15;
constexpr int narrowestLabels = 4;
constexpr int widestLabels = 40;

struct GridView {
    int currentTaxon = 0, currentCharacter = 0;
    int firstTaxon = 0, firstCharacter = 0;  // the top-left visible cell
    int labelWidth = startLabelWidth;        // cells start at this column; 4 to 40
    int gridTop = 2;                         // screen row of the first taxon (TOP)
    int rulerRow = 1;                        // screen row of the character ruler (LAB)
    int cursorRow = 0, cursorColumn = 0;     // derived by clamp_view
    int bottomRow = 0;                       // the line under the last taxon, set at full redraw
    EntryMode entryMode = EntryMode::defaultMode;
    LabelsMode labelsMode = LabelsMode::top;
    bool characterFocus = false;
    int columnList = 0;     // 0 off, 1 cell and taxon name, 2 state number and state name
    int frameLevel = 0;     // cursor frame 0 to 3
    int redrawRequest = 0;  // non-zero: the next update redraws everything
    bool locked = false;    // cells cannot be typed over
    // The page the grid is laid out on: 80 x 25 on the PC, the terminal's
    // size otherwise. Its last row is the status line.
    int screenRows = 25, screenColumns = 80;
};

inline int last_grid_row(const GridView& v) {
    return v.screenRows - 2;
}
inline int last_grid_column(const GridView& v) {
    return v.screenColumns - 1;
}

// The label width a page of `columns` starts with: 15 on 80 columns; a
// wider page widens it to show names of up to `longestName` characters
// after their number (at most 40, and never more than half the extra room).
int start_label_width(int columns, int longestName, int ntax);

// Back to the first taxon and character and the start label width, as after
// a new matrix is read or made; TOP, LAB, modes and lock stay.
void reset_view(GridView& v);

void request_redraw(GridView& v);

// Holds the cursor inside the matrix and the scroll position so that the
// cursor is on screen; returns how many times the scroll position moved.
int clamp_view(GridView& v, const core::DataMatrix& m);

// The cursor move after a cell entry (+1) or Backspace (-1). `beeps` is set
// to the beeps owed for running into the matrix's edges (0 without BELL).
void advance_cursor(GridView& v, const core::DataMatrix& m, int step, bool bell, int& beeps);

// The grid's navigation keys, by the PC scan code that follows the 0 byte.
namespace nav {
constexpr int home = 71, up = 72, pageUp = 73, left = 75, right = 77, end = 79, down = 80,
              pageDown = 81;
constexpr int f2 = 60, f3 = 61, f4 = 62;
constexpr int shiftF1 = 84, shiftF2 = 85, shiftF3 = 86, shiftF4 = 87, shiftF5 = 88, shiftF6 = 89;
constexpr int ctrlPageDown = 118, ctrlHome = 119, ctrlPageUp = 132;
}  // namespace nav

// The navigation keys by their PC scan codes. Returns false for a code that
// is no navigation key. Keys that scroll request a full redraw.
bool navigate(GridView& v, const core::DataMatrix& m, int scanCode);

// The taxon and character a mouse press at text cell (row, column) points at
// (-1 for none). Rows count from the grid top in force.
int clicked_taxon(const GridView& v, const core::DataMatrix& m, int row);
int clicked_character(const GridView& v, const core::DataMatrix& m, int column);

}  // namespace nuxa
