// Setting up the graphics screen, the view, the message row and prompts.

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "arbrix/display/display.h"
#include "arbrix/display/message_fit.h"
#include "arbrix/tree/change_counts.h"
#include "platform/input/key_codes.h"

namespace arbrix {

// Matches by prefix on an upper-cased copy of at most ten characters. One letter settles E, V and
// W, but the two CGA modes need six, so "cga-mono" is taken and a bare "cga" is not. When nothing
// matches, an empty name included, mode keeps its old value.
bool chooseVideoMode(std::string_view name, platform::VideoMode& mode) {
    std::string upper(name.substr(0, 10));
    // toupper is undefined for negative values, so a char above 127 must pass through unsigned
    // char first.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string_view n = upper;
    if (n.starts_with("E")) {
        mode = platform::VideoMode::ega;
    } else if (n.starts_with("V")) {
        mode = platform::VideoMode::vga;
    } else if (n.starts_with("CGA-MO")) {
        mode = platform::VideoMode::cgaMono;
    } else if (n.starts_with("CGA-CO")) {
        mode = platform::VideoMode::cgaColour;
    } else if (n.starts_with("W")) {
        mode = platform::VideoMode::window;
    } else {
        return false;
    }
    return true;
}

// Before the screen is ready only the mode is stored, and the first initScreen puts it into
// effect. Afterwards the whole screen is set up again, because cell sizes, pages and markers
// depend on the mode.
bool setVideoMode(Display& d, platform::Graphics& g, Scene& scene, std::string_view name) {
    if (!chooseVideoMode(name, d.geometry.mode)) return false;
    if (d.screenReady) initScreen(d, g, scene);
    return true;
}

namespace {

constexpr int tabWidth = 8;

// Draws one marker at the top left corner, captures it and wipes the corner.
void captureMarker(platform::Graphics& g, platform::Image& image, int width, int height,
                   auto draw) {
    // Starts from an empty image and goes back to one if the capture fails, so that no stale
    // marker of another mode is pasted. The sizes are counts of pixels while the corners are
    // inclusive: a width of 11 covers x 0 to 10.
    image = {};
    platform::setWriteMode(g, platform::WriteMode::replace);
    draw();
    // The destination marker is drawn through a checkerboard mask. Solid has to return here, so
    // that the wipe covers the whole corner and the next marker is filled whole.
    platform::setFillMask(g, platform::solidMask);
    if (!platform::captureImage(g, 0, 0, width - 1, height - 1, image)) image = {};
    platform::setLineColour(g, 0);
    platform::rectangle(g, platform::Fill::filled, 0, 0, width - 1, height - 1);
}

// The colours are fixed in the images at capture time, so a changed cns, cnd or csel shows in the
// markers only after initScreen has captured them again. The origin goes to 0, 0 because
// captureMarker works in the screen's corner.
void captureMarkers(Display& d, platform::Graphics& g, const core::Settings& s) {
    MarkerImages& m = d.markers;
    platform::setViewOrigin(g, 0, 0);
    captureMarker(g, m.source, 11, 11, [&] {
        platform::setLineColour(g, s.cns);
        platform::rectangle(g, platform::Fill::filled, 0, 0, 10, 10);
    });
    captureMarker(g, m.destination, 11, 11, [&] {
        platform::setLineColour(g, s.cnd);
        platform::setFillMask(g, platform::checkerboardMask);
        platform::rectangle(g, platform::Fill::filled, 0, 0, 10, 10);
    });
    captureMarker(g, m.selection, 9, 9, [&] {
        platform::setLineColour(g, s.csel);
        platform::ellipse(g, platform::Fill::filled, 0, 0, 8, 8);
    });
    // With cells of 8 by 19 pixels the box is 89 by 20, one pixel more than eleven characters and
    // one row. The settings screen pastes it too, as its cursor.
    const int boxWidth = 11 * d.geometry.characterWidth + 1;
    const int boxHeight = d.geometry.rowHeight + 1;
    captureMarker(g, m.labelBox, boxWidth, boxHeight, [&] {
        platform::setLineColour(g, s.cns);
        platform::rectangle(g, platform::Fill::filled, 0, 0, boxWidth - 1, boxHeight - 1);
    });
}

}  // namespace

// Expects d.geometry.mode to be chosen already and derives the rest of the geometry from what the
// mode reports. The mouse is switched off before the mode changes and set up again with the new
// pixel sizes. The markers come after the geometry, since the label box is measured in its cells.
void initScreen(Display& d, platform::Graphics& g, Scene& scene) {
    if (scene.mouse != nullptr && d.pointer.mouseDriverPresent) disableMouse(d, *scene.mouse);
    platform::setVideoMode(g, d.geometry.mode);
    const platform::VideoConfig& c = platform::videoConfiguration(g);
    ScreenGeometry& geo = d.geometry;
    geo.pixelWidth = c.pixelWidth;
    geo.pixelHeight = c.pixelHeight;
    geo.textColumns = c.textColumns;
    geo.textRows = c.textRows;
    geo.characterWidth = c.pixelWidth / c.textColumns;
    // The division rounds down: 480 pixels over 25 rows give 19, and the last 5 pixel lines belong
    // to no text row.
    geo.rowHeight = c.pixelHeight / c.textRows;
    geo.drawingHeight = c.pixelHeight - 2 * geo.rowHeight;
    geo.statusRow = c.textRows;
    geo.messageRow = c.textRows - 1;
    // The window mode drawn in pixels packs a tree with more taxa than rows
    // into the names' rows (screen rows 3 to text rows - 2, in drawing
    // pixels from the view's origin at 1); a terminal's text form shows
    // text in whole cells only, and keeps a row to a taxon.
    const bool pack = geo.mode == platform::VideoMode::window && !g.textCellsOnly;
    d.layout.packTop = pack ? 2 * geo.rowHeight - 1 : 0;
    d.layout.packBottom = pack ? (geo.textRows - 2) * geo.rowHeight - 2 : 0;
    // Zero with a single page, and the active page is then forced to 0, as a page number kept from
    // a two-page mode would not exist here.
    geo.pageFlipping = std::max(0, c.pages - 1);
    if (geo.pageFlipping == 0) geo.activePage = 0;
    const int page = geo.pageFlipping ? geo.activePage : 0;
    (void)platform::setActivePage(g, page);
    (void)platform::setVisualPage(g, page);
    platform::loadPalette(g, d.palettes.working);
    platform::showTextCursor(g, true);
    platform::setTextColour(g, scene.settings.cline);
    if (scene.mouse != nullptr) initMouse(d, *scene.mouse, c.pixelWidth, c.pixelHeight);
    captureMarkers(d, g, scene.settings);
    d.screenReady = true;
    d.fullRedraw = true;
    // The row height may have changed with the mode, so a layout that exists is placed again.
    // Before the first layoutTree there is nothing to place.
    if (d.layout.computed) resetLayout(d, scene);
}

void placeRows(Display& d, Scene& scene) {
    // Counted afresh: states set by hand (a mirror, a forced state) leave
    // the optimisation's counts behind.
    const std::vector<int> counts =
        countBranchChanges(scene.model.tree, scene.matrix, scene.model.optimise.workers);
    placeRows(d.layout, scene.model.tree, scene.matrix, d.geometry.rowHeight, d.view.rowOffset,
              &counts);
}

// Counts the changes afresh for the same reason as placeRows.
void resetLayout(Display& d, Scene& scene) {
    const std::vector<int> counts =
        countBranchChanges(scene.model.tree, scene.matrix, scene.model.optimise.workers);
    resetLayout(d.layout, scene.model.tree, scene.matrix, d.geometry.rowHeight, d.view.rowOffset,
                &counts);
}

// The Display is not used, so the tree can be laid out before initScreen has run.
void layoutTree(Display&, Scene& scene) {
    layoutTree(scene.model, scene.matrix, scene.settings.balance != 0);
}

// Moves the pixel origin and the character offsets together, so that drawing and labels stay
// aligned: 2 columns and 1 row in cells of 8 by 19 add 16 to x and 19 to y. Nothing is drawn here;
// the caller redraws.
void scrollView(Display& d, Scene& scene, int columns, int rows) {
    d.view.x += columns * d.geometry.characterWidth;
    d.view.columnOffset += columns;
    if (rows == 0) return;
    d.view.y += rows * d.geometry.rowHeight;
    d.view.rowOffset += rows;
    d.view.printRowOffset += rows;
    // The layout and the tree can differ in size, so the smaller count bounds the loop. A shift of
    // the stored rows is enough, without counting the changes again.
    const int nodes =
        std::min<int>(static_cast<int>(d.layout.nodes.size()), scene.model.tree.root + 1);
    for (int node = 0; node < nodes; ++node) d.layout.nodes[node].textRow += rows;
}

void writeText(Display& d, platform::Graphics& g, std::string_view text) {
    // On the message row a text that runs past the row's end would wrap in
    // its one-row window and scroll away all but its tail (a question
    // without its subject): the row shows it fitted from its start instead.
    // The transcript still takes it whole.
    const ScreenGeometry& geo = d.geometry;
    if (g.window.top == geo.messageRow && g.window.bottom == geo.messageRow) {
        // Tabs are widened from the present column here, for the length test and the transcript.
        // The fitted text is widened from column 1 instead, because the row is cleared and begun
        // again, which also drops what stood in it.
        const std::string told = expandTabs(text, g.textColumn);
        const int columns = g.window.right - g.window.left + 1;
        // From column 11 of an 80-column row, 70 characters still fit and 71 do not.
        if (std::cmp_greater(told.size(), columns + 1 - g.textColumn)) {
            platform::clearTextWindow(g);
            platform::outText(g, fitMessage(expandTabs(text, 1), columns), told);
            return;
        }
    }
    // The reports line their columns up with tabs; the text output would
    // draw a tab as a glyph, so it becomes blanks to the next stop of eight.
    for (;;) {
        const std::size_t tab = text.find('\t');
        platform::outText(g, text.substr(0, tab));
        if (tab == std::string_view::npos) return;
        // At column 6 this gives 3 blanks and at column 1 it gives 8; both end at column 9. A tab
        // always yields at least one blank.
        const int blanks = tabWidth - (g.textColumn - 1) % tabWidth;
        platform::outText(g, std::string(static_cast<std::size_t>(blanks), ' '));
        text.remove_prefix(tab + 1);
    }
}

// Each run is cut to the room left, so that it neither wraps nor scrolls the window. A run with
// row 0 carries on where the one before it ended.
void writeRuns(Display& d, platform::Graphics& g, const TextRuns& runs, Clip clip) {
    const int columns = g.window.right - g.window.left + 1;
    const int rows = g.window.bottom - g.window.top + 1;
    for (const TextRun& run : runs) {
        if (run.row > 0) platform::setTextPosition(g, run.row, run.column);
        int room = columns - g.textColumn + 1;
        // Clip::window also counts the rows below: at column 71 of 80, in the first of three rows,
        // the room is 10 + 160 characters.
        if (clip == Clip::window) room += (rows - g.textRow) * columns;
        // Goes on instead of stopping, because a later run may bring a position of its own.
        if (room <= 0) continue;
        platform::setTextColour(g, run.colour);
        std::string_view text = run.text;
        writeText(d, g, text.substr(0, static_cast<std::size_t>(room)));
    }
}

// Leaves the text window on the message row with the cursor behind the text, which is where
// readPromptLine then echoes the answer.
void showMessage(Display& d, platform::Graphics& g, std::string_view text, int colour) {
    clearMessage(d, g);
    platform::setTextColour(g, colour);
    writeText(d, g, text);
}

void clearMessage(Display& d, platform::Graphics& g) {
    const ScreenGeometry& geo = d.geometry;
    platform::setTextWindow(g, geo.messageRow, 1, geo.messageRow, geo.textColumns);
    platform::clearTextWindow(g);
}

// The window ends one row above the last, so the message row is cleared with the tree and the
// status line stays.
void clearTreeArea(Display& d, platform::Graphics& g) {
    const ScreenGeometry& geo = d.geometry;
    platform::setTextWindow(g, 1, 1, geo.textRows - 1, geo.textColumns);
    platform::clearTextWindow(g);
}

// Waits until a key comes. Keys already waiting are handed out before a close request or the end
// of input is reported as noKey. An extended key takes two calls: first 0, then its scan code.
int readKey(platform::Input& input) {
    while (!platform::keyWaiting(input)) {
        if (input.devices.closeRequested || platform::inputExhausted(input)) return platform::noKey;
    }
    return platform::readKeyByte(input);
}

// Gives no value when the input ends, and the line, possibly empty, on Enter. Esc ends the prompt
// only if the caller passes escaped; otherwise it is dropped with the other control keys. The flag
// is only ever set to true, so the caller has to clear it first.
std::optional<std::string> readPromptLine(Display& d, platform::Graphics& g, platform::Input& input,
                                          int colour, bool* escaped) {
    std::string line;
    platform::setTextColour(g, colour);
    platform::showTextCursor(g, true);
    for (;;) {
        const int key = readKey(input);
        if (key == platform::noKey) return std::nullopt;
        if (key == 0) {  // an extended key has no place in a typed line
            (void)readKey(input);
            continue;
        }
        if (key == platform::keyEnter) return line;
        if (key == platform::keyEsc && escaped != nullptr) {
            *escaped = true;
            return std::string();
        }
        if (key == platform::keyBackspace) {
            // With nothing typed, Backspace must not eat into the question to the left of the
            // answer.
            if (line.empty()) continue;
            line.pop_back();
            // At column 1 there is no cell to step back to, so the character leaves the line but
            // not the screen.
            if (g.textColumn > 1) {
                platform::setTextPosition(g, g.textRow, g.textColumn - 1);
                platform::outText(g, " ");
                platform::setTextPosition(g, g.textRow, g.textColumn - 1);
            }
            continue;
        }
        if (key < 32) continue;
        line.push_back(static_cast<char>(key));
        writeText(d, g, std::string_view(&line.back(), 1));
    }
}

}  // namespace arbrix
