/*
 * Edits the colours of a screen in place: role_colour hands out a reference into the ColourScheme,
 * so an arrow key takes effect at once and Esc keeps what was set. Each pass of colour_dialog
 * draws the role list and the marks of the current role, reads a key, takes the marks away and
 * then acts on the key. The chart itself is drawn again only when the page's resize count has
 * changed.
 */
#include "nuxa/utils/colour_dialog.h"

#include <algorithm>

#include "nuxa/screen/screen_input.h"

namespace nuxa {

namespace {

// The dialog uses a ColourRole's number as an index into the table of these, so the table must
// keep the order of the enum.
struct RolePlace {
    ColourRole role;
    const char* label;
    int row, column;  // of the label
};

// In the order Tab goes through them.
constexpr RolePlace rolePlaces[] = {
  //  role                      label  row  column
    {ColourRole::text,        "DEF", 20, 9 },
    {ColourRole::hilight,     "HIL", 22, 9 },
    {ColourRole::select,      "SEL", 24, 9 },
    {ColourRole::current,     "CUR", 20, 40},
    {ColourRole::menu,        "MEN", 22, 40},
    {ColourRole::taxon,       "TAX", 24, 40},
    {ColourRole::deactivated, "OFF", 20, 60},
};
static_assert(std::size(rolePlaces) == colourRoleCount);

constexpr int keyEsc = 27, keyTab = 9;
constexpr int scanUp = 72, scanDown = 80, scanLeft = 75, scanRight = 77;

// The background picks the row and the foreground the column: 30 is background 1, foreground 14,
// which gives row 3, column 62.
int chart_row(int value) {
    return 2 + value / 16;
}
int chart_column(int value) {
    return 6 + 4 * (value % 16);
}

void draw_chart(TextScreen& s) {
    for (int a = 0; a < 128; ++a) put_text(s, " X ", chart_row(a), chart_column(a), a);
}

// The labels stand on rows 20, 22 and 24 of the PC page; a page of 24 rows
// moves them up one, so that the last stays on it.
int role_row(const TextScreen& s, const RolePlace& p) {
    return p.row - std::max(0, 25 - s.page.rows);
}

void draw_roles(TextScreen& s, const ColourScheme& k) {
    for (const auto& p : rolePlaces) {
        const int row = role_row(s, p);
        // role_colour needs a scheme it may change, so the const one is read through a copy.
        ColourScheme copy = k;
        char value[8];
        std::snprintf(value, sizeof value, "%3d", role_colour(copy, p.role));
        // These blanks wipe the >> of the role that was current before, which erase_current leaves
        // standing; draw_roles therefore has to come before draw_current.
        put_text(s, "  ", row, p.column - 2, k.text);
        put_text(s, p.label, row, p.column, k.text);
        put_text(s, value, row, p.column + 5, k.text);
    }
}

// Row 10 and column 70 lie just outside the chart, which ends at row 9 and column 68, so these
// marks cover no cell of it.
void draw_current(TextScreen& s, const RolePlace& p, int value) {
    const ColourScheme& k = s.colours;
    put_text(s, ">>", role_row(s, p), p.column - 2, k.text);
    put_text(s, p.label, chart_row(value), chart_column(value), value);
    put_text(s, "<<<", chart_row(value), 70, value);
    put_text(s, p.label, 10, chart_column(value), value);
    draw_box(s, 12, 30, 5, 20, value);
    put_text(s, std::string("COLOR OF ") + p.label, 14, 34, value);
}

// Needs the value draw_current was given, hence its call before a key can change the colour.
void erase_current(TextScreen& s, int value) {
    const ColourScheme& k = s.colours;
    put_text(s, " X ", chart_row(value), chart_column(value), value);
    put_text(s, "   ", chart_row(value), 70, k.text);
    put_text(s, "   ", 10, chart_column(value), k.text);
    clear_rect(s, 12, 30, 5, 20, k.text);
}

}  // namespace

int& role_colour(ColourScheme& k, ColourRole role) {
    switch (role) {
        case ColourRole::text:
            return k.text;
        case ColourRole::hilight:
            return k.hilight;
        case ColourRole::select:
            return k.select;
        case ColourRole::current:
            return k.current;
        case ColourRole::menu:
            return k.menu;
        case ColourRole::taxon:
            return k.taxon;
        case ColourRole::deactivated:
            break;
    }
    return k.deactivated;
}

void colour_dialog(TextScreen& s, ColourRole& role) {
    std::size_t current = static_cast<std::size_t>(role);
    int drawnFor = -1;  // the page's resize count the dialog was drawn for
    for (;;) {
        if (drawnFor != s.page.resizeCount) {
            drawnFor = s.page.resizeCount;
            clear_screen(s);
            put_field(s, "                                SET COLORS", 0, 0, s.colours.hilight,
                      s.page.columns, ' ');
            draw_chart(s);
        }
        const RolePlace& p = rolePlaces[current];
        int& value = role_colour(s.colours, p.role);
        // A value set outside the chart (a blinking attribute) is shown and
        // moved on the chart by its low seven bits.
        int chartValue = value & 0x7F;
        draw_roles(s, s.colours);
        draw_current(s, p, chartValue);
        const int key = read_key(s);
        erase_current(s, chartValue);
        if (key == noKey || key == keyEsc) break;
        if (key == keyTab) {
            current = (current + 1) % colourRoleCount;
            role = rolePlaces[current].role;
            continue;
        }
        // Other plain keys do nothing. A 0 announces a special key whose scan code is the next
        // read.
        if (key != 0) continue;
        const int scan = read_key(s);
        if (scan == noKey) break;
        // Down turns 30 into 2 * 16 + 14 = 46. Both parts stop at the chart's edges instead of
        // wrapping, and an arrow stores the result without the blink bit: from 158, right gives
        // 31.
        int background = chartValue / 16, foreground = chartValue % 16;
        if (scan == scanUp) background = std::max(0, background - 1);
        if (scan == scanDown) background = std::min(7, background + 1);
        if (scan == scanLeft) foreground = std::max(0, foreground - 1);
        if (scan == scanRight) foreground = std::min(15, foreground + 1);
        if (scan == scanUp || scan == scanDown || scan == scanLeft || scan == scanRight)
            value = background * 16 + foreground;
    }
    role = rolePlaces[current].role;
}

}  // namespace nuxa
