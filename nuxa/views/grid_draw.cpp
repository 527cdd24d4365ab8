/*
 * Paints the taxon grid on the text page in two layers. The base layer (rows, header, labels,
 * status line, selected columns) is drawn by full_redraw and saved as a snapshot; update_screen
 * either rebuilds it or restores it, then draws the overlays with the cursor on top. The GridView
 * carries the layout between the steps: draw_rows stores bottomRow there, and later steps read it.
 * The drawing goes through small clipped helpers that keep it inside the page.
 */
#include "nuxa/views/grid_draw.h"

#include <algorithm>
#include <string>

#include "core/screen_glyphs.h"
#include "nuxa/edit/grid_texts.h"

namespace nuxa {

namespace {

constexpr char vertical = '\xb3', horizontal = '\xc4';
constexpr char frameTopLeft = '\xda', frameTopRight = '\xbf';
constexpr char frameBottomLeft = '\xc0', frameBottomRight = '\xd9';

// The screen's runs continue on the next row past column 79; the grid's
// texts stop at the row's end instead.
int page_rows(const TextScreen& s) {
    return s.page.rows;
}
int page_columns(const TextScreen& s) {
    return s.page.columns;
}

// Gives the cells left up to the right edge, at most width: on 80 columns, a width of 25 from
// column 70 becomes 10. The column must lie on the page, which the callers check first.
int to_row_end(const TextScreen& s, int column, int width) {
    return std::min(width, page_columns(s) - column);
}

bool on_page(const TextScreen& s, int row, int column) {
    return row >= 0 && row < page_rows(s) && column >= 0 && column < page_columns(s);
}

// The start decides: a text that begins off the page is dropped whole, even if its later cells
// would fall on it, while one that runs past the right edge is cut there.
void put_text_clipped(TextScreen& s, std::string_view text, int row, int column, int attr,
                      int max = platform::largestColumns) {
    if (!on_page(s, row, column)) return;
    put_text_max(s, text, row, column, attr, to_row_end(s, column, max));
}

void put_field_clipped(TextScreen& s, std::string_view text, int row, int column, int attr,
                       int width, char pad) {
    if (!on_page(s, row, column)) return;
    put_field(s, text, row, column, attr, to_row_end(s, column, width), pad);
}

void put_char_clipped(TextScreen& s, char ch, int row, int column) {
    if (on_page(s, row, column)) put_char_column(s, ch, row, column, 1);
}

// Rows are trimmed at both ends, so three rows from row -1 paint rows 0 and 1. Columns are trimmed
// only on the right; a start off the page paints nothing.
void set_attr_clipped(TextScreen& s, int row, int column, int rows, int columns, int attr) {
    if (column < 0 || column >= page_columns(s)) return;
    const int top = std::max(row, 0), bottom = std::min(row + rows, page_rows(s));
    if (bottom > top)
        set_attr_rect(s, top, column, bottom - top, to_row_end(s, column, columns), attr);
}

void draw_rows(TextScreen& page, GridView& v, const core::DataMatrix& m, const GridStyle& style) {
    const int rows = visible_taxon_rows(v, m);
    const int width = page_columns(page) - v.labelWidth;
    for (int i = 0; i < rows; ++i) {
        const std::string& row = m.codes[v.firstTaxon + i];
        // On 80 columns with labels 15 wide, 300 characters show 65 cells; near the matrix's end
        // only the remaining ones are taken and the field pads the rest with blanks.
        // firstCharacter must not lie past the row's end, where substr throws.
        const int count = std::clamp(m.nchar - v.firstCharacter, 0, width);
        std::string_view cells = std::string_view(row).substr(
            static_cast<std::size_t>(v.firstCharacter), static_cast<std::size_t>(count));
        // Bracketed cells show the polymorphism symbol.
        std::string shown;
        // Only a matrix with cell texts needs the changed copy. The view then points into shown,
        // which therefore has to outlive the drawing call below.
        if (!m.cellTexts.empty()) {
            shown.assign(cells);
            for (char& ch : shown) ch = shown_cell(ch);
            cells = shown;
        }
        put_field_clipped(page, cells, v.gridTop + i, v.labelWidth, style.text, width, ' ');
    }
    // The column just right of the last character: 15 + 20 - 0 = 35 for 20 characters unscrolled.
    // When the cells reach the page's edge there is no line.
    const int endColumn = v.labelWidth + m.nchar - v.firstCharacter;
    if (endColumn < page_columns(page))
        for (int r = v.gridTop; r < v.gridTop + rows + v.gridTop - 2; ++r)
            put_char_clipped(page, vertical, r, endColumn);
    // Kept in the view because the selected columns and the cursor's column highlight take their
    // height from it. Five taxa from row 2 give row 7.
    v.bottomRow = v.gridTop + rows;
    // On 25 rows, 22 taxa from row 2 fill the grid up to row 23; bottomRow is then 24 and no
    // closing line is drawn.
    if (v.bottomRow <= last_grid_row(v))
        put_field_clipped(page, "", v.bottomRow, 0, style.text, page_columns(page), horizontal);
    for (int r = v.bottomRow + 1; r <= last_grid_row(v); ++r)
        put_field_clipped(page, "", r, 0, style.text, page_columns(page), ' ');
}

void draw_header(TextScreen& page, const GridView& v, const core::DataMatrix& m,
                 const GridStyle& style) {
    put_field_clipped(page, menuBarText, 0, 0, style.text, page_columns(page), '-');
    const std::string counts = std::to_string(m.nchar) + " " + std::to_string(m.ntax);
    // The counts blank the whole of row 1, so they go before the ruler marks, which would be wiped
    // where the ruler uses the same row.
    put_field_clipped(page, counts, 1, 0, style.text, page_columns(page), ' ');
    // Marks every ten characters, as far as there is room for a number.
    for (int offset = 0; offset < page_columns(page) - v.labelWidth - 4; offset += 10)
        put_text_clipped(page,
                         std::string(1, rulerMark) +
                             std::to_string(v.firstCharacter + offset + style.characterOffset),
                         v.rulerRow, v.labelWidth + offset, style.hilight);
}

// Relies on draw_rows having run: that writes the cells in the text colour, which would cover the
// selection colour set here.
void draw_labels(TextScreen& page, const GridView& v, const core::DataMatrix& m,
                 const GridStyle& style) {
    const int rows = visible_taxon_rows(v, m);
    for (int i = 0; i < rows; ++i) {
        const int t = v.firstTaxon + i;
        const int row = v.gridTop + i;
        put_field_clipped(page, taxon_label(m, t, style.taxonOffset), row, 0,
                          m.taxonDeactivated[t] ? style.deactivated : style.taxon, v.labelWidth,
                          ' ');
        // The colour starts in column 1, so the label's first cell keeps the taxon's own colour,
        // and it runs on to the page's edge.
        if (m.taxonSelected[t])
            set_attr_clipped(page, row, 1, 1, page_columns(page) - 1, style.select);
    }
    // The line takes the last cell of the label field, so it is drawn after the labels.
    for (int i = 0; i < rows; ++i)
        put_char_clipped(page, vertical, v.gridTop + i, v.labelWidth - 1);
}

// Three fields are laid over each other on the last row: the file name across it, the title from
// column 16, the reading at the end. A file name longer than 16 is cut by the title.
void draw_status_line(TextScreen& page, std::string_view dataFileName, const core::DataMatrix& m,
                      const GridStyle& style) {
    const int last = page_rows(page) - 1;
    const int columns = page_columns(page);
    put_field_clipped(page, dataFileName, last, 0, style.hilight, columns, '-');
    // How the matrix reads now stands whole at the row's end; the title gives
    // way to it.
    const std::string reading = " " + core::codesReading(m);
    // On 80 columns " ADD 20" takes 7 cells and starts in column 73, which leaves the title 57.
    // The lower bound of 16 keeps a long reading off the file name's first cells.
    const int readingColumn = std::max(16, columns - static_cast<int>(reading.size()));
    const std::string_view title = first_title_line(m);
    put_field_clipped(page, title, last, 16, style.hilight, readingColumn - 16, '-');
    put_field_clipped(page, reading, last, readingColumn, style.hilight, columns - readingColumn,
                      '-');
}

// Needs the bottomRow of draw_rows. The column is coloured through that row inclusive, hence the +
// 1: gridTop 2 and bottomRow 7 give six rows.
void draw_selected_characters(TextScreen& page, const GridView& v, const core::DataMatrix& m,
                              const GridStyle& style) {
    for (int c = v.firstCharacter; c < m.nchar; ++c) {
        const int column = v.labelWidth + c - v.firstCharacter;
        if (column > last_grid_column(v)) break;
        if (m.characters[c].selected)
            set_attr_clipped(page, v.gridTop, column, v.bottomRow - v.gridTop + 1, 1, style.select);
    }
}

// Lays the list over the cells from one column left of the cursor, as wide as the labels or up to
// the page's edge.
void draw_column_list(TextScreen& page, const GridView& v, const core::DataMatrix& m,
                      const GridStyle& style) {
    const int rows = visible_taxon_rows(v, m);
    const int column = v.cursorColumn - 1;
    const int width = std::min(v.labelWidth, page_columns(page) - column);
    for (int i = 0; i < rows; ++i) {
        const int t = v.firstTaxon + i;
        const int attr = m.taxonSelected[t] ? style.select : style.text;
        put_text_clipped(page, column_list_text(m, v, t), v.gridTop + i, column, attr, width);
        // With the cursor in the first cell column the list starts on the line beside the labels,
        // so the line is drawn again.
        put_char_clipped(page, vertical, v.gridTop + i, v.labelWidth - 1);
    }
}

// Writes each name one row lower and one column further right than the one before, in up to three
// bands of 22 characters set 23 columns apart. Character 23 is index 1 of the second band: row 1,
// column 15 + 23 + 1 = 39.
void draw_diagonal_names(TextScreen& page, const GridView& v, const core::DataMatrix& m,
                         const GridStyle& style) {
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 22; ++i) {
            const int c = v.firstCharacter + 22 * k + i;
            if (c >= m.nchar) return;
            const int column = v.labelWidth + 23 * k + i;
            // Twelve cells from column 68 end in column 79, so later starts in the second and
            // third bands are left out.
            if (k > 0 && column > 68) break;
            if (m.characters[c].name.empty()) continue;
            // The cursor's row is left free: with the cursor on row 3, index 2 stays on row 2 and
            // index 3 goes to row 4.
            const int row = i < v.cursorRow ? i : i + 1;
            // Blank-padded to all 12 cells, so no longer text drawn there
            // before shows through after a name is shortened or moved.
            put_field_clipped(page, character_ruler_label(m, c, style.characterOffset), row, column,
                              style.hilight, 12, ' ');
        }
    }
}

void draw_character_box(TextScreen& page, const GridView& v, const core::DataMatrix& m,
                        const GridStyle& style) {
    const core::CharacterInfo& info = m.characters[v.currentCharacter];
    // The box is 25 wide. A cursor left of column 55 puts it in columns 54 to 78; further right it
    // moves beside the labels, from column 20 when they are 15 wide.
    const int column = v.cursorColumn < 55 ? 54 : v.labelWidth + 5;
    // A span of eight or more states starts high whatever the cursor row, which leaves more rows
    // below for its lines. The first line goes one row above this one.
    const int row = (v.cursorRow < 10 || info.highestState - info.lowestState > 6) ? 2 : 12;
    const std::vector<std::string> lines =
        character_box_lines(m, v.currentCharacter, style.characterOffset);
    for (std::size_t i = 0; i < lines.size(); ++i)
        put_field_clipped(page, lines[i], row - 1 + static_cast<int>(i), column, style.infoBox, 25,
                          ' ');
}

}  // namespace

void full_redraw(TextScreen& page, std::string_view dataFileName, GridView& v,
                 const core::DataMatrix& m, const GridStyle& style) {
    // The grid area starts blank: with the grid top moved down, the rows
    // above it would otherwise keep the taxa drawn there before.
    for (int r = 1; r <= last_grid_row(v); ++r)
        put_field_clipped(page, "", r, 0, style.text, page_columns(page), ' ');
    // The rows come first because they set bottomRow and write the cells in plain colours; the
    // labels and the selected columns then colour over them.
    draw_rows(page, v, m, style);
    draw_header(page, v, m, style);
    draw_labels(page, v, m, style);
    draw_status_line(page, dataFileName, m, style);
    draw_selected_characters(page, v, m, style);
    // Taken before any overlay, so restoring it wipes the cursor, lists and box of the last
    // update.
    save_snapshot(page);
}

// Draws from the outside in, later steps colouring over earlier ones. The current taxon and
// character index the matrix unchecked, so they must be valid; update_screen runs clamp_view
// before it comes here.
void draw_cursor(TextScreen& page, const GridView& v, const core::DataMatrix& m,
                 const GridStyle& style) {
    const int row = v.cursorRow, column = v.cursorColumn;
    const int t = v.currentTaxon, c = v.currentCharacter;
    const char cell = shown_cell(m.codes[t][c]);
    if (v.frameLevel >= 1) {
        const std::string top = {frameTopLeft, horizontal, frameTopRight};
        const std::string middle = {vertical, cell, vertical};
        const std::string bottom = {frameBottomLeft, horizontal, frameBottomRight};
        put_text_clipped(page, top, row - 1, column - 1, style.current);
        // The cell's own character is written again between the two side strokes.
        put_text_clipped(page, middle, row, column - 1, style.current);
        put_text_clipped(page, bottom, row + 1, column - 1, style.current);
    }
    if (v.frameLevel >= 2) {
        // Texts below the cell get at most 20 columns, fewer near the edge: a cursor in column 70
        // of 80 leaves 10. Their indents are cut once more by the clipped helper.
        const int w = std::min(page_columns(page) - column, 20);
        // Up to six rows under the cursor lose their colours before the names are written over
        // them.
        if (row < 20)
            for (int r = row + 1; r < std::min(row + 7, page_rows(page)); ++r)
                set_attr_clipped(page, r, column, 1, w, 0);
        put_text_clipped(page, core::screenGlyphs(m.taxonNames[t]), row + 2, column + 5,
                         style.hilight, w - 1);
        put_text_clipped(page,
                         std::to_string(c + style.characterOffset) + ". " + m.characters[c].name,
                         row + 3, column + 7, style.current, w - 1);
        // The digit check guards the index: '6' reads state name 6, while a '?' would index
        // outside the digits.
        if (!m.characters[c].name.empty() && cell >= '0' && cell <= '9')
            put_text_clipped(page,
                             std::string(1, cell) + " = " + m.characters[c].stateNames[cell - '0'],
                             row + 4, column + 6, style.current, w - 2);
    }
    if (column >= v.labelWidth && column <= last_grid_column(v)) {
        if (style.highlightCharacter)
            set_attr_clipped(page, v.gridTop, column, v.bottomRow - v.gridTop + 1, 1,
                             style.current);
        // In cursor mode the label moves down with the taxon. With the ruler on row 1 and the grid
        // from row 2, the third visible taxon is on row 4 and its label on row 3, just above the
        // cell.
        const int labelRow = v.labelsMode == LabelsMode::cursor
                                 ? v.rulerRow + (v.currentTaxon - v.firstTaxon)
                                 : v.rulerRow;
        put_text_clipped(page, character_ruler_label(m, c, style.characterOffset), labelRow, column,
                         style.current, page_columns(page) - column);
    }
    // The marks run down the whole grid area, past the last taxon too.
    if (v.entryMode == EntryMode::column) {
        for (int r = v.gridTop; r <= last_grid_row(v); ++r) {
            put_char_clipped(page, static_cast<char>(style.prefixChar), r, column - 1);
            put_char_clipped(page, static_cast<char>(style.suffixChar), r, column + 1);
        }
    }
    set_attr_clipped(page, row, 0, 1, v.labelWidth, style.current);
    if (style.highlightTaxon) {
        // Three rows are coloured and the middle one is then set back to plain text, label
        // included, so the cursor's row stands between two bands.
        set_attr_clipped(page, row - 1, 0, 3, page_columns(page), style.current);
        set_attr_clipped(page, row, 0, 1, page_columns(page), style.text);
    }
    if (v.entryMode == EntryMode::row) {
        for (const int r : {row - 1, row + 1}) {
            // The rows beside the cursor are blanked only inside the grid, so on the first taxon
            // row the ruler above stays. The labels stay as well, since blanking starts at the
            // label width.
            if (r < v.gridTop || r > last_grid_row(v)) continue;
            for (int col = v.labelWidth; col < page_columns(page); ++col)
                put_char_clipped(page, ' ', r, col);
        }
    }
    // Set last, because the row and column highlights above would otherwise cover the cell's
    // colour.
    set_attr_clipped(page, row, column, 1, 1, style.current);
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
    // clamp_view stands on the left so that it runs on every update; behind the || a pending
    // request would skip it and leave the view unadjusted.
    const bool full = clamp_view(v, m) > 0 || v.redrawRequest > 0;
    if (full)
        full_redraw(screen, dataFileName, v, m, style);
    else
        restore_snapshot(screen);
    if (v.columnList != 0) draw_column_list(screen, v, m, style);
    if (v.labelsMode == LabelsMode::all) draw_diagonal_names(screen, v, m, style);
    if (v.characterFocus) draw_character_box(screen, v, m, style);
    // The cursor goes over the other overlays, so a list or name cannot hide it.
    draw_cursor(screen, v, m, style);
    // The request is used up, so the next update can start from the snapshot if the view holds
    // still.
    v.redrawRequest = 0;
    return full;
}

}  // namespace nuxa
