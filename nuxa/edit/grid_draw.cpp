/*
 * Draws the matrix editor's grid on a text page: cells, taxon labels, ruler, status line and the
 * overlays that go with the cursor. update_screen handles a refresh: it fits the view to page and
 * matrix, then either has full_redraw paint the grid and save a snapshot or restores the last
 * snapshot, and lays the overlays on top. The snapshot is taken before any overlay, so a cursor
 * move within the same view needs no repainting. drawRows stores bottomRow in the view for later
 * steps to read, so it has to run before them.
 */
#include "nuxa/edit/grid_draw.h"

#include <algorithm>
#include <string>

#include "core/screen_glyphs.h"

namespace nuxa {

namespace {

constexpr char vertical = '\xb3', horizontal = '\xc4', rulerMark = '\xc9';
constexpr char frameTopLeft = '\xda', frameTopRight = '\xbf';
constexpr char frameBottomLeft = '\xc0', frameBottomRight = '\xd9';

// The screen's runs continue on the next row past column 79; the grid's
// texts stop at the row's end instead.
int pageRows(const TextScreen& s) {
    return s.page.rows;
}
int pageColumns(const TextScreen& s) {
    return s.page.columns;
}

// Expects a column on the page, which the callers check first; past the right edge the result
// would be negative. On 80 columns, a width of 20 at column 70 becomes 10.
int toRowEnd(const TextScreen& s, int column, int width) {
    return std::min(width, pageColumns(s) - column);
}

bool onPage(const TextScreen& s, int row, int column) {
    return row >= 0 && row < pageRows(s) && column >= 0 && column < pageColumns(s);
}

// A text that starts off the page is dropped whole, not clipped: at column -1 even its visible
// part is left out. Without max, the row's end is the limit.
void putText(TextScreen& s, std::string_view text, int row, int column, int attr,
             int max = platform::largestColumns) {
    if (!onPage(s, row, column)) return;
    put_text_max(s, text, row, column, attr, toRowEnd(s, column, max));
}

void putField(TextScreen& s, std::string_view text, int row, int column, int attr, int width,
              char pad) {
    if (!onPage(s, row, column)) return;
    put_field(s, text, row, column, attr, toRowEnd(s, column, width), pad);
}

void putChar(TextScreen& s, char ch, int row, int column) {
    if (onPage(s, row, column)) put_char_column(s, ch, row, column, 1);
}

// Rows are clipped at both ends, so row -1 with 3 rows paints rows 0 and 1, and callers may ask
// for the rows around the cursor without checking. Columns are clipped only on the right; a start
// off the page paints nothing.
void setAttr(TextScreen& s, int row, int column, int rows, int columns, int attr) {
    if (column < 0 || column >= pageColumns(s)) return;
    const int top = std::max(row, 0), bottom = std::min(row + rows, pageRows(s));
    if (bottom > top)
        set_attr_rect(s, top, column, bottom - top, toRowEnd(s, column, columns), attr);
}

std::string characterLabel(const core::DataMatrix& m, int c, const GridStyle& style) {
    return std::string(1, rulerMark) + std::to_string(c + style.characterOffset) + "." +
           m.characters[c].name;
}

// The smaller of the taxa left from firstTaxon on and the grid rows from gridTop to the last one.
// With 30 taxa and firstTaxon 25 it is at most 5; a view scrolled past the last taxon gives 0, not
// a negative count.
int visibleTaxonRows(const GridView& v, const core::DataMatrix& m) {
    return std::clamp(std::min(m.ntax - v.firstTaxon, last_grid_row(v) - v.gridTop + 1), 0,
                      v.screenRows);
}

void drawRows(TextScreen& page, GridView& v, const core::DataMatrix& m, const GridStyle& style) {
    const int rows = visibleTaxonRows(v, m);
    const int width = pageColumns(page) - v.labelWidth;
    for (int i = 0; i < rows; ++i) {
        // firstCharacter must not lie past the end of this row, or substr throws even when count
        // is 0.
        const std::string& row = m.codes[v.firstTaxon + i];
        const int count = std::clamp(m.nchar - v.firstCharacter, 0, width);
        std::string_view cells = std::string_view(row).substr(
            static_cast<std::size_t>(v.firstCharacter), static_cast<std::size_t>(count));
        // Bracketed cells show the polymorphism symbol.
        std::string shown;
        // The copy is made only when the matrix has cell texts. shown is declared outside this
        // block because cells points into it until putField has run.
        if (!m.cellTexts.empty()) {
            shown.assign(cells);
            for (char& ch : shown)
                if (core::isBracketCode(ch)) ch = '*';
            cells = shown;
        }
        putField(page, cells, v.gridTop + i, v.labelWidth, style.text, width, ' ');
    }
    // The column just after the last character, where a vertical line closes the matrix if it is
    // on the page: with labelWidth 12 and 20 characters shown from 0 it is column 32.
    const int endColumn = v.labelWidth + m.nchar - v.firstCharacter;
    if (endColumn < pageColumns(page))
        for (int r = v.gridTop; r < v.gridTop + rows + v.gridTop - 2; ++r)
            putChar(page, vertical, r, endColumn);
    // The first row below the taxa drawn. It gets a horizontal rule and the grid rows under it are
    // blanked; when the taxa fill the grid it lies past the last grid row and neither happens.
    v.bottomRow = v.gridTop + rows;
    if (v.bottomRow <= last_grid_row(v))
        putField(page, "", v.bottomRow, 0, style.text, pageColumns(page), horizontal);
    for (int r = v.bottomRow + 1; r <= last_grid_row(v); ++r)
        putField(page, "", r, 0, style.text, pageColumns(page), ' ');
}

// The ruler counts from the first visible character, not from round tens: with firstCharacter 5
// and no offset the marks read 5, 15, 25.
void drawHeader(TextScreen& page, const GridView& v, const core::DataMatrix& m,
                const GridStyle& style) {
    putField(page, menuBarText, 0, 0, style.text, pageColumns(page), '-');
    const std::string counts = std::to_string(m.nchar) + " " + std::to_string(m.ntax);
    putField(page, counts, 1, 0, style.text, pageColumns(page), ' ');
    // Marks every ten characters, as far as there is room for a number.
    for (int offset = 0; offset < pageColumns(page) - v.labelWidth - 4; offset += 10)
        putText(page,
                std::string(1, rulerMark) +
                    std::to_string(v.firstCharacter + offset + style.characterOffset),
                v.rulerRow, v.labelWidth + offset, style.hilight);
}

void drawLabels(TextScreen& page, const GridView& v, const core::DataMatrix& m,
                const GridStyle& style) {
    const int rows = visibleTaxonRows(v, m);
    for (int i = 0; i < rows; ++i) {
        const int t = v.firstTaxon + i;
        const int row = v.gridTop + i;
        // Taxon 3 reads "[3*" when active and selected, "]3." when deactivated and not selected,
        // followed by its name.
        const std::string label = std::string(1, m.taxonDeactivated[t] ? ']' : '[') +
                                  std::to_string(t + style.taxonOffset) +
                                  (m.taxonSelected[t] ? '*' : '.') + core::screenGlyphs(m.taxonNames[t]);
        putField(page, label, row, 0, m.taxonDeactivated[t] ? style.deactivated : style.taxon,
                 v.labelWidth, ' ');
        // Comes after the label and the cells are written, since their own attributes would
        // replace the selection. Column 0 is left out, so the bracket keeps the label's colour.
        if (m.taxonSelected[t]) setAttr(page, row, 1, 1, pageColumns(page) - 1, style.select);
    }
    // Goes on after the labels, taking the last label column even where a long name reached it.
    for (int i = 0; i < rows; ++i) putChar(page, vertical, v.gridTop + i, v.labelWidth - 1);
}

// Title lines keep their line ends as read; the status line shows the first
// line up to its end, never the end itself.
std::string_view firstTitleLine(const core::DataMatrix& m) {
    if (m.titleLines.empty()) return {};
    const std::string_view line = m.titleLines.front();
    return line.substr(0, line.find_first_of("\r\n"));
}

void drawStatusLine(TextScreen& page, std::string_view dataFileName, const core::DataMatrix& m,
                    const GridStyle& style) {
    const int last = pageRows(page) - 1;
    const int columns = pageColumns(page);
    // The file name first fills the whole row with dashes behind it; the title then overwrites it
    // from column 16, so a longer name is cut there.
    putField(page, dataFileName, last, 0, style.hilight, columns, '-');
    // How the matrix reads now stands whole at the row's end; the title gives
    // way to it.
    const std::string reading = " " + core::codesReading(m);
    // With 80 columns and a reading of 20 characters, blank included, the reading starts at 60 and
    // the title gets 44 columns. The lower limit of 16 keeps the title's width from going
    // negative.
    const int readingColumn = std::max(16, columns - static_cast<int>(reading.size()));
    const std::string_view title = firstTitleLine(m);
    putField(page, title, last, 16, style.hilight, readingColumn - 16, '-');
    putField(page, reading, last, readingColumn, style.hilight, columns - readingColumn, '-');
}

void drawSelectedCharacters(TextScreen& page, const GridView& v, const core::DataMatrix& m,
                            const GridStyle& style) {
    for (int c = v.firstCharacter; c < m.nchar; ++c) {
        const int column = v.labelWidth + c - v.firstCharacter;
        if (column > last_grid_column(v)) break;
        // The strip runs from gridTop through bottomRow, so it takes in the rule under the taxa.
        // bottomRow must already be set by drawRows for this view.
        if (m.characters[c].selected)
            setAttr(page, v.gridTop, column, v.bottomRow - v.gridTop + 1, 1, style.select);
    }
}

void drawColumnList(TextScreen& page, const GridView& v, const core::DataMatrix& m,
                    const GridStyle& style) {
    const int rows = visibleTaxonRows(v, m);
    // One column left of the cursor, because the texts begin with a blank: the cell then lands in
    // the cursor's own column, with the taxon name (columnList 1) or the state name after it.
    const int column = v.cursorColumn - 1;
    const int width = std::min(v.labelWidth, pageColumns(page) - column);
    const core::CharacterInfo& info = m.characters[v.currentCharacter];
    for (int i = 0; i < rows; ++i) {
        const int t = v.firstTaxon + i;
        const char code = m.codes[t][v.currentCharacter];
        const char cell = core::isBracketCode(code) ? '*' : code;
        std::string text;
        if (v.columnList == 1) {
            text = std::string(" ") + cell + " " + core::screenGlyphs(m.taxonNames[t]);
        } else if (cell >= '0' && cell <= '9') {
            text = std::string(" ") + cell + " " + info.stateNames[cell - '0'];
        } else {
            text = std::string(" ") + cell;
        }
        const int attr = m.taxonSelected[t] ? style.select : style.text;
        putText(page, text, v.gridTop + i, column, attr, width);
        // With the cursor on the first cell column, the leading blank has just overwritten this
        // separator, so it is drawn again.
        putChar(page, vertical, v.gridTop + i, v.labelWidth - 1);
    }
}

// Writes the names as staircases, each name one row down and one column right of the one before,
// in up to three blocks of 22 characters that start 23 columns apart. Unnamed characters leave
// their step empty.
void drawDiagonalNames(TextScreen& page, const GridView& v, const core::DataMatrix& m,
                       const GridStyle& style) {
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 22; ++i) {
            const int c = v.firstCharacter + 22 * k + i;
            if (c >= m.nchar) return;
            const int column = v.labelWidth + 23 * k + i;
            // A 12-cell label starting at column 68 just ends with an 80-column row; the later
            // blocks stop there, while the first is clipped at the page's edge.
            if (k > 0 && column > 68) break;
            if (m.characters[c].name.empty()) continue;
            // Steps from the cursor's row on move down by one, which keeps that row free: with
            // cursorRow 5, step 4 is on row 4 and step 5 on row 6.
            const int row = i < v.cursorRow ? i : i + 1;
            // Blank-padded to all 12 cells, so no longer text drawn there
            // before shows through after a name is shortened or moved.
            putField(page, characterLabel(m, c, style), row, column, style.hilight, 12, ' ');
        }
    }
}

void drawCharacterBox(TextScreen& page, const GridView& v, const core::DataMatrix& m,
                      const GridStyle& style) {
    const core::CharacterInfo& info = m.characters[v.currentCharacter];
    // The box goes to the side away from the cursor: column 54 while the cursor is left of 55,
    // otherwise just right of the taxon labels.
    const int column = v.cursorColumn < 55 ? 54 : v.labelWidth + 5;
    // A character whose states span more than 6 takes the upper position wherever the cursor is,
    // as its list needs the height.
    const int row = (v.cursorRow < 10 || info.highestState - info.lowestState > 6) ? 2 : 12;
    std::vector<std::string> lines = {
        "",
        "  Char(" + std::to_string(v.currentCharacter + style.characterOffset) + ") /" +
            std::to_string(info.weight) + " ",
        info.nonadditive ? "    - nonadditive" : "    + additive",
        info.deactivated ? "    ] deactivated" : "    [ active",
        "  " + info.name + ": ",
    };
    const int lastNamed = std::min(info.namedStateCount, core::maxStates - 1);
    for (int state = std::max(info.lowestState, 0); state <= lastNamed; ++state)
        lines.push_back("    " + std::to_string(state) + " = " + info.stateNames[state]);
    lines.emplace_back();
    for (std::size_t i = 0; i < lines.size(); ++i)
        putField(page, lines[i], row - 1 + static_cast<int>(i), column, style.infoBox, 25, ' ');
}

}  // namespace

void full_redraw(TextScreen& page, std::string_view dataFileName, GridView& v,
                 const core::DataMatrix& m, const GridStyle& style) {
    // The grid area starts blank: with the grid top moved down, the rows
    // above it would otherwise keep the taxa drawn there before.
    for (int r = 1; r <= last_grid_row(v); ++r)
        putField(page, "", r, 0, style.text, pageColumns(page), ' ');
    // The order matters: the cells come first and set bottomRow, and the selection strips come
    // last because they only recolour what is already written.
    drawRows(page, v, m, style);
    drawHeader(page, v, m, style);
    drawLabels(page, v, m, style);
    drawStatusLine(page, dataFileName, m, style);
    drawSelectedCharacters(page, v, m, style);
    // Saved before any cursor or overlay is drawn, so that restoring it wipes both.
    save_snapshot(page);
}

// Lays the cursor's marks over a finished grid. Where they overlap, the later step wins, so
// reordering them changes which attribute shows.
void draw_cursor(TextScreen& page, const GridView& v, const core::DataMatrix& m,
                 const GridStyle& style) {
    const int row = v.cursorRow, column = v.cursorColumn;
    const int t = v.currentTaxon, c = v.currentCharacter;
    const char cell = core::isBracketCode(m.codes[t][c]) ? '*' : m.codes[t][c];
    if (v.frameLevel >= 1) {
        const std::string top = {frameTopLeft, horizontal, frameTopRight};
        const std::string middle = {vertical, cell, vertical};
        const std::string bottom = {frameBottomLeft, horizontal, frameBottomRight};
        putText(page, top, row - 1, column - 1, style.current);
        putText(page, middle, row, column - 1, style.current);
        putText(page, bottom, row + 1, column - 1, style.current);
    }
    if (v.frameLevel >= 2) {
        // The text beside the cursor takes at most 20 columns, fewer near the right edge: at
        // column 70 of 80 it gets 10.
        const int w = std::min(pageColumns(page) - column, 20);
        if (row < 20)
            for (int r = row + 1; r < std::min(row + 7, pageRows(page)); ++r)
                setAttr(page, r, column, 1, w, 0);
        putText(page, core::screenGlyphs(m.taxonNames[t]), row + 2, column + 5, style.hilight,
                w - 1);
        putText(page, std::to_string(c + style.characterOffset) + ". " + m.characters[c].name,
                row + 3, column + 7, style.current, w - 1);
        if (!m.characters[c].name.empty() && cell >= '0' && cell <= '9')
            putText(page, std::string(1, cell) + " = " + m.characters[c].stateNames[cell - '0'],
                    row + 4, column + 6, style.current, w - 2);
    }
    if (column >= v.labelWidth && column <= last_grid_column(v)) {
        if (style.highlightCharacter)
            setAttr(page, v.gridTop, column, v.bottomRow - v.gridTop + 1, 1, style.current);
        // In cursor mode the label moves down with the taxon: with rulerRow 2 and the third
        // visible taxon current, it stands on row 4.
        const int labelRow = v.labelsMode == LabelsMode::cursor
                                 ? v.rulerRow + (v.currentTaxon - v.firstTaxon)
                                 : v.rulerRow;
        putText(page, characterLabel(m, c, style), labelRow, column, style.current,
                pageColumns(page) - column);
    }
    if (v.entryMode == EntryMode::column) {
        // Runs over all grid rows, including those below the last taxon, so the marks on both
        // sides of the column reach the bottom of the grid.
        for (int r = v.gridTop; r <= last_grid_row(v); ++r) {
            putChar(page, static_cast<char>(style.prefixChar), r, column - 1);
            putChar(page, static_cast<char>(style.suffixChar), r, column + 1);
        }
    }
    setAttr(page, row, 0, 1, v.labelWidth, style.current);
    if (style.highlightTaxon) {
        // Three rows are painted and the middle one is then set back to the plain text attribute,
        // so the highlight remains above and below the taxon. This also replaces the label
        // highlight set just before.
        setAttr(page, row - 1, 0, 3, pageColumns(page), style.current);
        setAttr(page, row, 0, 1, pageColumns(page), style.text);
    }
    if (v.entryMode == EntryMode::row) {
        // Blanks the cells above and below the row being entered but leaves the labels; neighbours
        // outside the grid are skipped so that header and status line stay.
        for (const int r : {row - 1, row + 1}) {
            if (r < v.gridTop || r > last_grid_row(v)) continue;
            for (int col = v.labelWidth; col < pageColumns(page); ++col) putChar(page, ' ', r, col);
        }
    }
    // Comes last so that the current cell stands out whatever the row and column highlights
    // painted over it.
    setAttr(page, row, column, 1, 1, style.current);
    set_cursor(page, row, column);
}

bool update_screen(TextScreen& screen, std::string_view dataFileName, GridView& v,
                   const core::DataMatrix& m, const GridStyle& style) {
    // The grid is laid out on the page as it is now: a resized page is
    // drawn again from scratch.
    if (v.screenRows != screen.page.rows || v.screenColumns != screen.page.columns) {
        v.screenRows = screen.page.rows;
        v.screenColumns = screen.page.columns;
        request_redraw(v);
    }
    // clamp_view stands first so that it runs on every refresh; behind the || a pending request
    // would skip it and the view would be drawn unfitted.
    const bool full = clamp_view(v, m) > 0 || v.redrawRequest > 0;
    if (full)
        full_redraw(screen, dataFileName, v, m, style);
    else
        restore_snapshot(screen);
    // The overlays are drawn after either branch and are not in the snapshot, so switching one off
    // takes effect at the next refresh without a full redraw.
    if (v.columnList != 0) drawColumnList(screen, v, m, style);
    if (v.labelsMode == LabelsMode::all) drawDiagonalNames(screen, v, m, style);
    if (v.characterFocus) drawCharacterBox(screen, v, m, style);
    draw_cursor(screen, v, m, style);
    v.redrawRequest = 0;
    return full;
}

}  // namespace nuxa
