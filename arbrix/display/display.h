#pragma once
// The cladogram screen: its geometry, the layout of the current tree, the
// picked nodes and display switches, the colours and the marker images, and
// the operations that draw them into the graphics pages.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arbrix/display/colours.h"
#include "arbrix/display/layout.h"
#include "arbrix/display/pointer.h"
#include "arbrix/display/text_lines.h"
#include "arbrix/tree/optimise.h"
#include "arbrix/tree/tree.h"
#include "arbrix/tree/tree_model.h"
#include "core/data_matrix.h"
#include "core/settings.h"
#include "platform/graphics/graphics.h"
#include "platform/input/input.h"

namespace arbrix {

// Filled from the library's video configuration whenever a mode is set.
struct ScreenGeometry {
    platform::VideoMode mode = platform::VideoMode::vga;  // requested; the adapter's best at start
    int pixelWidth = 640, pixelHeight = 350;
    int textColumns = 80, textRows = 25;
    int characterWidth = 8;  // pixels
    int rowHeight = 14;      // pixels
    int drawingHeight = 350 - 2 * 14;
    int statusRow = 25;    // the statistics line
    int messageRow = 24;   // prompts and messages
    int pageFlipping = 0;  // pages - 1
    int activePage = 0;
};

// Captured at every mode set and pasted with exclusive-or, so a second paste
// erases them. An image whose buffer could not be had stays empty and is
// never pasted.
struct MarkerImages {
    platform::Image source;       // 11 x 11, filled in CNS
    platform::Image destination;  // 11 x 11, CND through the checkerboard
    platform::Image selection;    // 9 x 9 filled ellipse in CSEL
    platform::Image labelBox;     // (11 x character width + 1) x (row height + 1) in CNS
};

// Where the settings screen's cursor stands; kept between visits in a run.
struct SettingsCursor {
    int row = 1;     // from 1
    int column = 0;  // 0 to 5
};

struct Display {
    ScreenGeometry geometry;
    TreeLayout layout;
    ViewOrigin view;
    bool screenReady = false;  // the graphics screen has been set up once

    // Picked nodes.
    int currentNode = 0;  // the node with the highlight box
    int sourceNode = -1, destinationNode = -1;

    // Display switches.
    int currentCharacter = 0;
    bool characterMode = false;
    bool slantedBranches = false;
    bool showNumbers = false;
    bool showStateValues = false;
    bool skipRedrawOnce = false;
    bool fullRedraw = true;
    bool annotationMode = false;
    int changeListingRows = 0;  // rows the last node-change listing took

    StateColours stateColours = defaultStateColours;
    Palettes palettes;
    MarkerImages markers;
    SettingsCursor settingsCursor;
    PointerState pointer;
};

// What a redraw reads besides the display, gathered by the session.
struct Scene {
    core::DataMatrix& matrix;
    TreeModel& model;
    const core::Settings& settings;
    platform::MouseDriver* mouse = nullptr;  // when a driver is present
    // The session's parts of a full redraw: the free-text editor while the
    // annotation mode is on, and the mode line or command prompt.
    std::function<void(platform::Graphics&)> annotate;
    std::function<void(platform::Graphics&)> drawCommandLine;
};

// GMODE: "E..." EGA, "V..." VGA, "CGA-MO..." CGA-MONO, "CGA-CO..." CGA-COLOR,
// "W..." WINDOW (the window's or the terminal's own size, laid out afresh
// when it changes); anything else changes nothing. Returns whether a mode was chosen.
bool chooseVideoMode(std::string_view name, platform::VideoMode& mode);
// The GMODE command: the mode is applied at once once the screen is up;
// false, and nothing changed, for a name of no mode.
[[nodiscard]] bool setVideoMode(Display& d, platform::Graphics& g, Scene& scene,
                                std::string_view name);

// Sets the requested mode, fills the geometry, pages, cursor and text colour,
// resets the mouse and captures the marker images again.
void initScreen(Display& d, platform::Graphics& g, Scene& scene);

// Layout steps bound to the display's geometry and view.
void placeRows(Display& d, Scene& scene);
void resetLayout(Display& d, Scene& scene);
void layoutTree(Display& d, Scene& scene);

// The whole redraw; always 1, so the main loop goes on.
int redrawScreen(Display& d, platform::Graphics& g, Scene& scene);
void drawHashmarks(Display& d, platform::Graphics& g, Scene& scene, int node, int parent,
                   bool draw);
// Where each internal node's number goes: on its node's row inside the
// tree's rows (never on the message or status row), from its column, or
// moved left to end a column before a taxon label it would cover or touch.
// (A tree packed closer than a row numbers its nodes at their own pixel
// rows instead: placePackedNodeNumbers.)
struct NodeNumberPlace {
    int node;
    int row, column;  // text row and column of its first digit
    std::string text;
};
std::vector<NodeNumberPlace> nodeNumberPlaces(const Display& d, const Scene& scene);
void showNodeNumbers(Display& d, platform::Graphics& g, Scene& scene);
// The support values of the kind the model's labels show, each above the branch of its
// group's node, ending just left of the node, in CNN and the small glyphs.
// A group whose branch is not drawn (its node stands at its parent's
// column) shows none.
void drawSupportLabels(Display& d, platform::Graphics& g, Scene& scene);
// The taxon whose label covers screen pixel (x, y), or -1.
int taxonAtLabel(const Display& d, const Scene& scene, int x, int y);
void highlightNode(Display& d, platform::Graphics& g, Scene& scene, int node, bool eraseOld);
void showNodeChanges(Display& d, platform::Graphics& g, Scene& scene, int node);
void drawMarkers(Display& d, platform::Graphics& g);
void drawSelection(Display& d, platform::Graphics& g, Scene& scene);
void drawCharacterHeader(Display& d, platform::Graphics& g, Scene& scene);
void drawStatusLine(Display& d, platform::Graphics& g, Scene& scene);
// The list of kept trees in its colour runs and two columns, from tree
// `first` on, as many as fit above the message row (treeListPageSize).
void drawTreeList(Display& d, platform::Graphics& g, Scene& scene, int first = 0);
int treeListPageSize(const Display& d);
void scrollView(Display& d, Scene& scene, int columns, int rows);

// The message row: a one-row text window across the screen.
void showMessage(Display& d, platform::Graphics& g, std::string_view text, int colour);
void clearMessage(Display& d, platform::Graphics& g);
// Rows 1 to text rows - 1.
void clearTreeArea(Display& d, platform::Graphics& g);

// Text output on the screen; the library hands every text to the transcript.
// On the message row a text that would run past the row's end is shown
// fitted to the whole row instead (fitMessage), told whole to the transcript.
void writeText(Display& d, platform::Graphics& g, std::string_view text);
// Runs are cut where they would run past the end of the current row (or of
// the text window), so that a long name or status line never wraps or
// scrolls what is already on the screen.
enum class Clip { row, window };
void writeRuns(Display& d, platform::Graphics& g, const TextRuns& runs, Clip clip);

// One key byte, waited for; noKey when the input is used up or the user
// closed the window meanwhile.
int readKey(platform::Input& input);

// A line typed at a prompt on the message row, echoed in `colour` and ended
// by Enter; Backspace takes back a character. No value when the input is
// used up or the window closed before Enter. With `escaped` given, Esc ends
// the line too: an empty answer, and *escaped set.
std::optional<std::string> readPromptLine(Display& d, platform::Graphics& g, platform::Input& input,
                                          int colour, bool* escaped = nullptr);

}  // namespace arbrix
