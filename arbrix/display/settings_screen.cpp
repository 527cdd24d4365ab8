/*
 * Shows the tree program's settings as columns of keys and values and changes them in place from
 * the keyboard. settingsOverview paints the columns that fit and, when editing, repeats
 * settingsEditorStep until that returns 0. The cursor is kept in the Display, so it outlives a
 * visit. settingsGroupKind and settingsItemIndex turn it into a kind and an index into core's
 * settings table, the pair by which the other functions read, write or describe an item. Changes
 * go straight into the live settings, with no copy to return to.
 */
#include "arbrix/display/settings_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/input/key_codes.h"

namespace arbrix {

namespace {

// Indexed by colour number, so the order must not change.
constexpr std::string_view longColourNames[] = {
    "BLACK", "BLUE",  "GREEN",  "CYAN",  "RED",  "MAGENTA",  "BROWN",   "WHITE",
    "GRAY",  "LBLUE", "LGREEN", "LCYAN", "LRED", "LMAGENTA", "LYELLOW", "BWHITE",
};

constexpr int columnCount = static_cast<int>(std::size(settingsColumns));

// The text is cut at 255 characters. The values go through C variable arguments, so a string_view
// has to be passed as a length and a pointer for %.*s.
std::string format(const char* pattern, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

const core::SettingsTable& table() {
    return core::settingsTable(core::Flavour::tree);
}

// Text window of one column, as wide as the screen allows.
void columnWindow(Display& d, platform::Graphics& g, int column) {
    // The left edge is not checked: callers pass only columns that shownColumns has counted.
    const int left = settingsColumns[column].firstTextColumn;
    const int right = std::min(left + settingsColumnWidth - 1, d.geometry.textColumns);
    platform::setTextWindow(g, 1, left, d.geometry.textRows, right);
    platform::setTextPosition(g, 1, 1);
}

void put(Display& d, platform::Graphics& g, int colour, std::string_view text) {
    platform::setTextColour(g, colour);
    writeText(d, g, text);
}

// The item of a group under the cursor, with `suffix` after a number
// ("\n" in the overview, two blanks when the editor rewrites it).
void writeItem(Display& d, platform::Graphics& g, const core::Settings& s, int kind, int item,
               std::string_view suffix) {
    // Kind 0 is an integer, 1 a real, 2 a colour role and anything else a state colour. The two
    // blanks of the editor wipe the digit left over when a number gets shorter, as from 10 to 9.
    const core::SettingsTable& t = table();
    switch (kind) {
        case 0: {
            const core::IntSetting& row = t.integers[static_cast<std::size_t>(item)];
            put(d, g, s.ctext, row.key);
            put(d, g, s.ccom, format(" %d", s.*row.field) + std::string(suffix));
            break;
        }
        case 1: {
            const core::RealSetting& row = t.reals[static_cast<std::size_t>(item)];
            put(d, g, s.ctext, row.key);
            put(d, g, s.ccom,
                format(" %2.1f", static_cast<double>(s.*row.field)) + std::string(suffix));
            break;
        }
        default: {
            const auto& rows = kind == 2 ? t.colourRoles : t.stateColours;
            const core::ColourSetting& row = rows[static_cast<std::size_t>(item)];
            // A colour has no figure beside it; the key itself is drawn in the colour it sets. Its
            // length never changes, so only the line break of the overview is written after it.
            put(d, g, s.*row.field, row.key);
            if (suffix == "\n") writeText(d, g, "\n");
            break;
        }
    }
}

// Under the decimals: where a print goes, its last characters when the
// name is longer than three rows of the column.
void writePrintFile(Display& d, platform::Graphics& g, const core::Settings& s,
                    std::string_view file) {
    constexpr std::size_t shownCharacters = 3 * settingsColumnWidth;
    if (file.size() > shownCharacters) file = file.substr(file.size() - shownCharacters);
    put(d, g, s.ctext, "\nPFILE\n");
    put(d, g, s.ccom, file);
}

// Pasted with exclusive or, so a second call at the same cursor takes the box off again. The calls
// must come in pairs with the cursor unmoved between them, or a box stays behind.
void pasteHighlight(Display& d, platform::Graphics& g) {
    const platform::Image& box = d.markers.labelBox;
    // No image was captured, so the editor works without a box.
    if (box.width == 0) return;
    const SettingsCursor& c = d.settingsCursor;
    const int x = (settingsColumns[c.column].firstTextColumn - 1) * d.geometry.characterWidth;
    // The box starts one pixel above its row: row 3 at 19 pixels a row begins at 38 and the box at
    // 37.
    platform::pasteImage(g, x, d.geometry.rowHeight * (c.row - 1) - 1, box,
                         platform::WriteMode::exclusiveOr);
}

// Columns that start on the screen: a 40-column mode shows the first three.
int shownColumns(const Display& d) {
    // Counting stops at the first column beyond the edge, so the table has to run from left to
    // right. The result is at least 1, which keeps the callers' count - 1 a valid column.
    int n = 0;
    while (n < columnCount && settingsColumns[n].firstTextColumn <= d.geometry.textColumns) ++n;
    return std::max(n, 1);
}

// Columns differ in height, so this has to follow a move sideways as well as one up or down. The
// cursor stops at the ends and does not wrap.
void clampRow(SettingsCursor& c) {
    c.row = std::clamp(c.row, 1, settingsColumns[c.column].height);
}

// 16 becomes 0 and -1 becomes 15.
int wrapColour(int v) {
    return v > 15 ? 0 : (v < 0 ? 15 : v);
}

// Space (+1) and Backspace (-1): numbers wrap past their range to its other
// end, colours past 15 or below 0.
void stepItem(core::Settings& s, int kind, int item, int direction) {
    const core::SettingsTable& t = table();
    if (kind == 0) {
        const core::IntSetting& row = t.integers[static_cast<std::size_t>(item)];
        int v = s.*row.field + direction;
        // With a range of 0 to 9, a step up from 9 gives 0 and a step down from 0 gives 9.
        if (v > row.highest) v = row.lowest;
        if (v < row.lowest) v = row.highest;
        s.*row.field = v;
    } else if (kind == 1) {
        const core::RealSetting& row = t.reals[static_cast<std::size_t>(item)];
        // Tenths are counted whole, so that ten steps of 0.1 come back to a
        // round figure instead of drifting in the last binary digit.
        const long tenths = std::lround(static_cast<double>(s.*row.field) * 10) + direction;
        float v = static_cast<float>(tenths) / 10.0f;
        // The small margin keeps a value that equals a limit except for float rounding from
        // counting as past it and wrapping.
        if (v > row.highest + 1e-4f) v = row.lowest;
        if (v < row.lowest - 1e-4f) v = row.highest;
        s.*row.field = v;
    } else {
        const auto& rows = kind == 2 ? t.colourRoles : t.stateColours;
        int& v = s.*rows[static_cast<std::size_t>(item)].field;
        v = wrapColour(v + direction);
    }
    core::updateMarginDots(s);
}

// Each kind has its own parser in core. The editor does not call this for an empty answer, so
// Enter alone keeps the old value.
void typeItem(core::Settings& s, int kind, int item, std::string_view text) {
    const core::SettingsTable& t = table();
    if (kind == 0) {
        s.*t.integers[static_cast<std::size_t>(item)].field = core::leadingInteger(text);
    } else if (kind == 1) {
        s.*t.reals[static_cast<std::size_t>(item)].field =
            static_cast<float>(core::leadingReal(text));
    } else {
        const auto& rows = kind == 2 ? t.colourRoles : t.stateColours;
        s.*rows[static_cast<std::size_t>(item)].field = core::colourFromName(text);
    }
    core::updateMarginDots(s);
}

std::string_view itemKey(int kind, int item) {
    const core::SettingsTable& t = table();
    const auto i = static_cast<std::size_t>(item);
    switch (kind) {
        case 0:
            return t.integers[i].key;
        case 1:
            return t.reals[i].key;
        case 2:
            return t.colourRoles[i].key;
        default:
            return t.stateColours[i].key;
    }
}

}  // namespace

// A number outside 0 to 15 gives an empty name instead of reading past the table.
std::string_view longColourName(int colour) {
    if (colour < 0 || colour > 15) return {};
    return longColourNames[colour];
}

// The first three columns share one list of integers: row 1 is item 0 in column 0, item 21 in
// column 1 and item 42 in column 2. settingsOverview numbers the same items with a running count,
// so these offsets have to change together with the heights of the first two columns. From column
// 3 on, each column starts its own table at 0.
int settingsItemIndex(const SettingsCursor& c) {
    switch (c.column) {
        case 0:
            return c.row - 1;
        case 1:
            return c.row + 20;
        case 2:
            return c.row + 41;
        default:
            return c.row - 1;
    }
}

// Columns 0 to 2 are kind 0; columns 3, 4 and 5 are kinds 1, 2 and 3.
int settingsGroupKind(const SettingsCursor& c) {
    return c.column >= 3 ? c.column - 2 : 0;
}

std::string settingsItemMessage(const SettingsScreen& screen, const SettingsCursor& c) {
    const core::SettingsTable& t = table();
    const core::Settings& s = screen.settings;
    const int item = settingsItemIndex(c);
    const auto i = static_cast<std::size_t>(item);
    switch (settingsGroupKind(c)) {
        case 0: {
            const core::IntSetting& row = t.integers[i];
            const int v = s.*row.field;
            std::string text(row.description);
            // Font numbers show the registered file in place of a range. A positive number without
            // one reads UNREGISTERED, while 0 or less falls through to the range below.
            if (row.key == "TFONT" || row.key == "VFONT") {
                const std::string_view file = core::softFontFile(screen.fonts, v);
                if (v >= 1 && v <= 49 && !file.empty())
                    return text + format("= %.*s >", static_cast<int>(file.size()), file.data());
                if (v > 0) return text + "UNREGISTERED";
            } else if (row.key == "TTFACE" || row.key == "VTFACE") {
                // Only 1 to 11 are looked up as typefaces; other numbers get the bare prompt sign.
                if (v >= 1 && v <= 11) {
                    const std::string_view name = core::typefaceName(v);
                    return text + format("= %.*s >", static_cast<int>(name.size()), name.data());
                }
                return text + " >";
            }
            return text + format(" [%d-%d]>", row.lowest, row.highest);
        }
        case 1: {
            const core::RealSetting& row = t.reals[i];
            return std::string(row.description) + format(" [%2.2f-%2.2f]>",
                                                         static_cast<double>(row.lowest),
                                                         static_cast<double>(row.highest));
        }
        case 2: {
            const core::ColourSetting& row = t.colourRoles[i];
            const std::string_view name = longColourName(s.*row.field);
            return std::string(row.description) +
                   format(" color %.*s>", static_cast<int>(name.size()), name.data());
        }
        default: {
            const std::string_view name = longColourName(s.*t.stateColours[i].field);
            // The index from 0 is the state itself, so row 1 of this column speaks of character
            // state 0.
            return "Character state" +
                   format(" %d color %.*s>", item, static_cast<int>(name.size()), name.data());
        }
    }
}

void settingsOverview(Display& d, platform::Graphics& g, platform::Input& input,
                      SettingsScreen& screen, bool edit) {
    core::Settings& s = screen.settings;
    const ScreenGeometry& geo = d.geometry;
    // The screen's own coordinates: the tree's scrolling has no part here.
    platform::setViewOrigin(g, 0, 0);
    platform::setTextWindow(g, 1, 1, geo.textRows, geo.textColumns);
    platform::clearTextWindow(g);
    platform::setTextColour(g, s.ctext);
    // Runs on across the three integer columns and must agree with settingsItemIndex.
    int item = 0;
    const int shown = shownColumns(d);
    for (int column = 0; column < std::min(3, shown); ++column) {
        columnWindow(d, g, column);
        for (int row = 0; row < settingsColumns[column].height; ++row)
            writeItem(d, g, s, 0, item++, "\n");
    }
    // The window of the third column is still set, so this line lands beneath its last item. It is
    // left out when that column is off the screen.
    if (shown > 2) put(d, g, s.ctext, format("\nROOT = %d", screen.rootNumber));
    const int groupSizes[] = {core::realSettingCount, core::colourRoleCount,
                              core::stateColourCount};
    // Kind k stands in column k + 2, so the loop ends at the first group that does not fit.
    for (int kind = 1; kind <= 3 && kind + 2 < shown; ++kind) {
        columnWindow(d, g, kind + 2);
        for (int i = 0; i < groupSizes[kind - 1]; ++i) writeItem(d, g, s, kind, i, "\n");
        if (kind == 1 && screen.printFile != nullptr) writePrintFile(d, g, s, *screen.printFile);
    }
    // The last row gets a window of its own, which showMessage, working one row higher, leaves
    // alone.
    platform::setTextWindow(g, geo.textRows, 1, geo.textRows, geo.textColumns);
    platform::setTextPosition(g, 1, 1);
    const std::string_view keys =
        "Valid Keys: (P)rint (A)utoprint (N)odeprint (F)ile <SPC> <BS> <F10> <ESC>";
    // Cut to the row, so that a narrow mode does not scroll the line away.
    put(d, g, s.ctext, keys.substr(0, static_cast<std::size_t>(std::max(geo.textColumns - 1, 0))));
    core::updateMarginDots(s);
    // Without edit this only repaints. The editor step relies on that after a print or a prompt;
    // with edit it would start a second loop inside the first.
    if (!edit) return;
    if (settingsEditorStep(d, g, input, screen, true) == 0) return;
    while (settingsEditorStep(d, g, input, screen, false) == 1) {
    }
}

// Handles one command and returns 1 to go on or 0 to leave. Running out of input also leaves,
// after telling inputLost if the caller has set it.
int settingsEditorStep(Display& d, platform::Graphics& g, platform::Input& input,
                       SettingsScreen& screen, bool first) {
    (void)first;  // the columns' pixel positions follow from the geometry each time
    core::Settings& s = screen.settings;
    const ScreenGeometry& geo = d.geometry;
    SettingsCursor& c = d.settingsCursor;
    // The cursor may date from a wider mode, so it is brought back onto a visible column before
    // anything is looked up through it.
    c.column = std::min(c.column, shownColumns(d) - 1);
    clampRow(c);
    core::updateMarginDots(s);
    platform::setViewOrigin(g, 0, 0);
    platform::setTextColour(g, s.ctext);
    // The step before left the window on the message row. The whole screen is needed again, or the
    // cursor's row and column would count from there.
    platform::setTextWindow(g, 1, 1, geo.textRows, geo.textColumns);

    const int kind = settingsGroupKind(c);
    const int item = settingsItemIndex(c);
    platform::setTextPosition(g, c.row, settingsColumns[c.column].firstTextColumn);
    // Rewriting the item at the start of each step is what makes the change of the step before
    // visible.
    writeItem(d, g, s, kind, item, "  ");
    pasteHighlight(d, g);
    showMessage(d, g, settingsItemMessage(screen, c), s.ccom);

    int key = readKey(input);
    // The box comes off before the key is acted on, while the cursor still stands where the box
    // was pasted.
    pasteHighlight(d, g);
    if (key == platform::noKey) {
        if (screen.inputLost) screen.inputLost();
        return 0;
    }
    if (key == 0) {
        const int scan = readKey(input);
        switch (scan) {
            case platform::scanDown:
                // The row may leave the column here; clampRow below brings it back before it is
                // used.
                ++c.row;
                break;
            case platform::scanUp:
                --c.row;
                break;
            case platform::scanRight:
                c.column = std::min(c.column + 1, shownColumns(d) - 1);
                break;
            case platform::scanLeft:
                c.column = std::max(c.column - 1, 0);
                break;
            // F10, as the scan codes of F1 to F10 follow one another. The box goes back on while
            // the value is typed and comes off before the answer is looked at, so it is gone on
            // each way out.
            case platform::scanF1 + 9: {
                pasteHighlight(d, g);
                const std::string key10(itemKey(kind, item));
                showMessage(d, g, "ENTER NEW VALUE FOR " + key10 + ">", s.ccom);
                // No escaped flag is passed, so Esc does not cancel here; Enter on an empty line
                // does.
                const auto line = readPromptLine(d, g, input, s.ctext);
                pasteHighlight(d, g);
                if (!line) {
                    if (screen.inputLost) screen.inputLost();
                    return 0;
                }
                if (!line->empty()) typeItem(s, kind, item, *line);
                break;
            }
            case platform::noKey:
                if (screen.inputLost) screen.inputLost();
                return 0;
            default:
                break;
        }
        clampRow(c);
        return 1;
    }
    switch (key) {
        case ' ':
            stepItem(s, kind, item, +1);
            break;
        case platform::keyBackspace:
            stepItem(s, kind, item, -1);
            break;
        case 'P':
        case 'p':
            if (screen.print) screen.print(screen.rootNumber);
            // Printing or a prompt may have written over the screen, so the columns and the key
            // line are painted again.
            settingsOverview(d, g, input, screen, false);
            break;
        case 'N':
        case 'n': {
            showMessage(d, g, "BASAL NODE FOR PRINT: ", s.ccom);
            const auto line = readPromptLine(d, g, input, s.ctext);
            if (!line) {
                if (screen.inputLost) screen.inputLost();
                return 0;
            }
            // An empty answer prints nothing.
            if (screen.print && line->find_first_not_of(' ') != std::string::npos)
                screen.print(core::leadingInteger(*line));
            settingsOverview(d, g, input, screen, false);
            break;
        }
        case 'A':
        case 'a':
            if (screen.autoScale) screen.autoScale();
            settingsOverview(d, g, input, screen, false);
            break;
        case 'F':
        case 'f': {
            // Without a print file to change, the key does nothing.
            if (screen.printFile == nullptr) break;
            showMessage(d, g, printFilePrompt, s.ccom);
            const auto line = readPromptLine(d, g, input, s.ctext);
            if (!line) {
                if (screen.inputLost) screen.inputLost();
                return 0;
            }
            // An empty answer keeps the file.
            const std::size_t from = line->find_first_not_of(' ');
            if (from != std::string::npos) {
                // Blanks around the name are cut: for an answer of two blanks, out.prn and one
                // blank, from is 2, last is 8 and 7 characters are kept.
                const std::size_t last = line->find_last_not_of(' ');
                *screen.printFile = line->substr(from, last + 1 - from);
            }
            settingsOverview(d, g, input, screen, false);
            break;
        }
        case platform::keyEsc:
        case 'Q':
        case 'q':
            return 0;
        default:
            break;
    }
    return 1;
}

// Writes the first three letters of each name in its own colour along the message row; 16 names
// with their blanks take 64 columns. The row then stays until Enter or the end of input, and
// whatever is typed is dropped.
void showColours(Display& d, platform::Graphics& g, platform::Input& input) {
    clearMessage(d, g);
    platform::setTextPosition(g, 1, 1);
    for (int colour = 0; colour < 16; ++colour) {
        platform::setTextColour(g, colour);
        writeText(d, g, std::string(longColourNames[colour].substr(0, 3)) + " ");
    }
    (void)readPromptLine(d, g, input, 15);
}

}  // namespace arbrix
