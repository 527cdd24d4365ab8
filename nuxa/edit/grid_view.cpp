/*
 * Moves the cursor and the scroll position over the matrix and converts between matrix indexes and
 * screen cells. navigate and advance_cursor change the shared GridView and can leave the cursor
 * off screen and cursorRow and cursorColumn out of date, so clamp_view has to run after them
 * before the view is drawn. Those two request a redraw for the scrolling they do themselves, while
 * clamp_view only reports its own through its return value.
 */
#include "nuxa/edit/grid_view.h"

#include <algorithm>
#include <string>

namespace nuxa {

namespace {

// The distance from the first visible column to the last, one less than the number shown: 79 - 15
// = 64 on 80 columns, where 65 characters fit.
int visible_character_span(const GridView& v) {
    return last_grid_column(v) - v.labelWidth;
}
int visible_taxon_span(const GridView& v) {
    return last_grid_row(v) - v.gridTop;
}

}  // namespace

int start_label_width(int columns, int longestName, int ntax) {
    if (columns <= 80) return startLabelWidth;
    // "[", the number, "." or "*", the name, and the column's own line.
    const int numberWidth = static_cast<int>(std::to_string(std::max(ntax - 1, 0)).size());
    // With 100 columns, a longest name of 30 and 50 taxa, wanted is 30 + 2 + 3 = 35 but room is 15
    // + 20 / 2 = 25, so the labels get 25.
    const int wanted = longestName + numberWidth + 3;
    const int room = startLabelWidth + (columns - 80) / 2;
    return std::clamp(std::min(wanted, room), startLabelWidth, widestLabels);
}

void reset_view(GridView& v) {
    v.currentTaxon = v.currentCharacter = 0;
    v.firstTaxon = v.firstCharacter = 0;
    v.labelWidth = startLabelWidth;
    request_redraw(v);
}

void request_redraw(GridView& v) {
    // A count rather than a flag; nothing here sets it back to zero.
    ++v.redrawRequest;
}

int clamp_view(GridView& v, const core::DataMatrix& m) {
    int corrections = 0;
    const auto setFirstTaxon = [&](int value) {
        if (value != v.firstTaxon) ++corrections;
        v.firstTaxon = value;
    };
    const auto setFirstCharacter = [&](int value) {
        if (value != v.firstCharacter) ++corrections;
        v.firstCharacter = value;
    };
    // The inner max keeps the upper bound at 0 for an empty matrix, since std::clamp needs bounds
    // in order.
    v.currentTaxon = std::clamp(v.currentTaxon, 0, std::max(m.ntax - 1, 0));
    v.currentCharacter = std::clamp(v.currentCharacter, 0, std::max(m.nchar - 1, 0));
    if (v.currentTaxon + v.gridTop - v.firstTaxon > last_grid_row(v))
        setFirstTaxon(v.currentTaxon + v.gridTop - last_grid_row(v));
    // Scrolls just far enough to put the cursor in the last column: character 100 with labels of
    // 15 on 80 columns gives 100 + 15 - 79 = 36.
    if (v.currentCharacter + v.labelWidth - v.firstCharacter > last_grid_column(v))
        setFirstCharacter(v.currentCharacter + v.labelWidth - last_grid_column(v));
    setFirstCharacter(std::clamp(v.firstCharacter, 0, std::max(m.nchar - 1, 0)));
    setFirstTaxon(std::clamp(v.firstTaxon, 0, std::max(m.ntax - 1, 0)));
    // Runs after the scroll position is clamped, so a cursor left or above the page pulls the page
    // back to itself.
    if (v.currentCharacter < v.firstCharacter) setFirstCharacter(v.currentCharacter);
    if (v.currentTaxon < v.firstTaxon) setFirstTaxon(v.currentTaxon);
    v.cursorColumn = v.currentCharacter + v.labelWidth - v.firstCharacter;
    v.cursorRow = v.currentTaxon + v.gridTop - v.firstTaxon;
    return corrections;
}

void advance_cursor(GridView& v, const core::DataMatrix& m, int step, bool bell, int& beeps) {
    beeps = 0;
    if (v.entryMode == EntryMode::column) return;
    // Also stops here for a matrix without characters.
    if (v.currentCharacter >= m.nchar) return;
    if (v.entryMode == EntryMode::defaultMode)
        v.currentCharacter += step;
    else
        v.currentTaxon += step;
    // Row entry runs down a column and on into the next; Backspace runs back
    // along a row into the one above.
    if (v.currentTaxon > m.ntax - 1 && v.currentCharacter < m.nchar - 1) {
        // With 4 taxa, row entry at taxon 3 of character 2 goes on to taxon 0 of character 3. At
        // the last character there is no wrap, and the clamp below holds the cursor and owes two
        // beeps.
        v.currentTaxon = 0;
        ++v.currentCharacter;
    } else if (v.currentTaxon < 0 && v.currentCharacter > 0) {
        v.currentTaxon = m.ntax - 1;
        --v.currentCharacter;
    } else if (v.currentCharacter < 0 && v.currentTaxon > 0) {
        // Only the backward move wraps along a row; stepping past the last character stays there
        // and owes one beep.
        v.currentCharacter = m.nchar - 1;
        --v.currentTaxon;
    }
    const int taxon = std::clamp(v.currentTaxon, 0, std::max(m.ntax - 1, 0));
    if (taxon != v.currentTaxon && bell) beeps += 2;
    v.currentTaxon = taxon;
    const int character = std::clamp(v.currentCharacter, 0, std::max(m.nchar - 1, 0));
    if (character != v.currentCharacter && bell) beeps += 1;
    v.currentCharacter = character;
    if (v.currentCharacter + v.labelWidth - v.firstCharacter > last_grid_column(v)) {
        v.firstCharacter = v.currentCharacter + v.labelWidth - last_grid_column(v);
        // Requested here because clamp_view would find this scroll already done and count no
        // correction for it.
        request_redraw(v);
    }
}

bool navigate(GridView& v, const core::DataMatrix& m, int scanCode) {
    // Kept to tell at the end whether the key scrolled or resized the labels; a plain cursor move
    // requests no redraw.
    const int firstTaxon = v.firstTaxon, firstCharacter = v.firstCharacter;
    const int labelWidth = v.labelWidth;
    const int lastTaxon = std::max(m.ntax - 1, 0), lastCharacter = std::max(m.nchar - 1, 0);
    const int page = visible_character_span(v);
    switch (scanCode) {
        case nav::right:
        case nav::f2:
            v.currentCharacter = std::min(v.currentCharacter + 1, lastCharacter);
            break;
        case nav::left:
            v.currentCharacter = std::max(v.currentCharacter - 1, 0);
            break;
        case nav::up:
        case nav::f3:
            v.currentTaxon = std::max(v.currentTaxon - 1, 0);
            break;
        case nav::down:
        case nav::f4:
            v.currentTaxon = std::min(v.currentTaxon + 1, lastTaxon);
            break;
        case nav::home:
            // The first press goes to the left edge of the page, and a press there scrolls back a
            // page: from 100, with a page of 64, to 36.
            if (v.currentCharacter == v.firstCharacter)
                v.firstCharacter = std::max(v.firstCharacter - page, 0);
            v.currentCharacter = v.firstCharacter;
            break;
        case nav::end: {
            // Repeated presses go to the page's right edge, then on by pages, then scroll 10 at a
            // time once on the last character. With 200 characters and a page of 64 the cursor
            // goes 0, 64, 128, 192, 199, with firstCharacter 135 at the end; the next press makes
            // that 145.
            const int lastVisible = std::min(v.firstCharacter + page, lastCharacter);
            if (v.currentCharacter >= lastCharacter) {
                v.firstCharacter = std::min(v.firstCharacter + 10, lastCharacter);
            } else if (v.currentCharacter != lastVisible) {
                v.currentCharacter = lastVisible;
            } else {
                v.currentCharacter = std::min(v.currentCharacter + page, lastCharacter);
                v.firstCharacter = std::max(v.currentCharacter - page, 0);
            }
            if (m.nchar < 40) v.firstCharacter = 0;
            break;
        }
        case nav::pageUp:
            // With the page already at the top, the key moves the cursor up instead.
            if (v.firstTaxon == 0) v.currentTaxon = std::max(v.currentTaxon - 10, 0);
            v.firstTaxon = std::max(v.firstTaxon - 10, 0);
            v.currentTaxon = std::min(v.currentTaxon, v.firstTaxon + 21);
            break;
        case nav::pageDown:
            // Stops at ntax - 2 so that the last two taxa stay in view: with 30 taxa, 25 goes to
            // 28, not 35.
            v.firstTaxon = std::max(std::min(v.firstTaxon + 10, m.ntax - 2), 0);
            v.currentTaxon = std::max(v.currentTaxon, v.firstTaxon);
            break;
        case nav::shiftF1:
            v.firstCharacter = std::max(v.firstCharacter - 1, 0);
            // The cursor stays on its character until the page would leave it behind, then moves
            // with the edge.
            v.currentCharacter = std::min(v.currentCharacter, v.firstCharacter + page);
            break;
        case nav::shiftF2:
            v.firstCharacter = std::min(v.firstCharacter + 1, lastCharacter);
            v.currentCharacter = std::max(v.currentCharacter, v.firstCharacter);
            break;
        case nav::shiftF3:
            v.firstTaxon = std::max(v.firstTaxon - 1, 0);
            v.currentTaxon = std::min(v.currentTaxon, v.firstTaxon + visible_taxon_span(v));
            break;
        case nav::shiftF4:
            v.firstTaxon = std::min(v.firstTaxon + 1, lastTaxon);
            v.currentTaxon = std::max(v.currentTaxon, v.firstTaxon);
            break;
        case nav::shiftF5:
            v.labelWidth = std::min(v.labelWidth + 1, widestLabels);
            break;
        case nav::shiftF6:
            v.labelWidth = std::max(v.labelWidth - 1, narrowestLabels);
            break;
        case nav::ctrlPageUp:
            v.firstTaxon = v.currentTaxon = 0;
            break;
        case nav::ctrlPageDown:
            v.firstTaxon = std::max(m.ntax - 10, 0);
            v.currentTaxon = lastTaxon;
            break;
        case nav::ctrlHome:
            v.firstTaxon = v.currentTaxon = v.firstCharacter = v.currentCharacter = 0;
            break;
        default:
            // Leaves before the comparison below, with the view unchanged. A known key returns
            // true even when an edge kept it from moving.
            return false;
    }
    if (v.firstTaxon != firstTaxon || v.firstCharacter != firstCharacter ||
        v.labelWidth != labelWidth)
        request_redraw(v);
    return true;
}

int clicked_taxon(const GridView& v, const core::DataMatrix& m, int row) {
    if (row == 0) return -1;
    // The reverse of cursorRow in clamp_view: row 5 with gridTop 2 and firstTaxon 10 is taxon 13.
    // Rows above the grid or past the last taxon give -1.
    const int taxon = row - v.gridTop + v.firstTaxon;
    return row >= v.gridTop && taxon < m.ntax ? taxon : -1;
}

int clicked_character(const GridView& v, const core::DataMatrix& m, int column) {
    // A press on the labels points at no character.
    if (column < v.labelWidth || column > last_grid_column(v)) return -1;
    const int character = column + v.firstCharacter - v.labelWidth;
    return character < m.nchar ? character : -1;
}

}  // namespace nuxa
