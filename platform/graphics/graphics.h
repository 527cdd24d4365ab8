#pragma once
// The graphics screen: pages of colour indices in memory and the drawing
// operations the tree program uses. Presenters (window, headless, screenshot)
// only read it.
//
// Drawing coordinates are pixels from the view origin; text windows and
// text positions are 1-based rows and columns of the whole screen and are not
// moved by the view origin. Everything drawn is clipped to the screen.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/graphics/palette.h"
#include "platform/graphics/video_modes.h"

namespace platform {

enum class WriteMode { replace, exclusiveOr };
enum class Fill { outline, filled };

using FillMask = std::array<std::uint8_t, 8>;  // row y % 8; bit 0x80 >> (x % 8)
constexpr FillMask solidMask = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr FillMask checkerboardMask = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
constexpr FillMask emptyMask = {0, 0, 0, 0, 0, 0, 0, 0};

struct TextWindow {
    int top = 1, left = 1, bottom = 25, right = 80;  // screen rows and columns, inclusive
};

// A captured rectangle of the screen.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // stored indices, row by row
};

struct Graphics {
    VideoConfig config = videoConfig(VideoMode::ega);
    bool graphicsOn = false;  // false: the text screen the program started on
    std::vector<std::vector<std::uint8_t>> pages;
    int activePage = 0, visualPage = 0;
    Palette palette = defaultPalette;
    int lineColour = 15, textColour = 15;  // colour numbers 0-15
    FillMask fillMask = solidMask;
    WriteMode writeMode = WriteMode::replace;
    int originX = 0, originY = 0;  // screen pixel of drawing coordinate 0, 0
    int penX = 0, penY = 0;        // drawing coordinates
    TextWindow window;
    int textRow = 1, textColumn = 1;  // inside the window, 1-based
    bool textCursorShown = true;
    std::uint64_t changes = 0;  // counts every change a presenter must show
    // The presenter's room in pixels, taken by the window mode when it is set.
    int roomWidth = 0, roomHeight = 0;
    // The presenter shows whole text cells only (a terminal's text form):
    // text written between the rows of cells would not read there.
    bool textCellsOnly = false;
    // Told every text that outText writes, as written (a run's transcript).
    std::function<void(std::string_view)> textWritten;
};

// Sets a mode: clears every page and resets the drawing state (the palette
// stays as the program loaded it).
void setVideoMode(Graphics& g, VideoMode mode);
// Back to the text screen the program started on.
void restoreTextMode(Graphics& g);
const VideoConfig& videoConfiguration(const Graphics& g);

// False, and nothing changes, for a page the mode lacks.
[[nodiscard]] bool setActivePage(Graphics& g, int page);
[[nodiscard]] bool setVisualPage(Graphics& g, int page);

void loadPalette(Graphics& g, const Palette& palette);
void setLineColour(Graphics& g, int colourNumber);
void setTextColour(Graphics& g, int colourNumber);
void setFillMask(Graphics& g, const FillMask& mask);
void setWriteMode(Graphics& g, WriteMode mode);
void setViewOrigin(Graphics& g, int x, int y);

void moveTo(Graphics& g, int x, int y);
void lineTo(Graphics& g, int x, int y);  // from the pen, both ends drawn; the pen moves
void rectangle(Graphics& g, Fill fill, int x1, int y1, int x2, int y2);
void ellipse(Graphics& g, Fill fill, int x1, int y1, int x2, int y2);  // in this bounding box

// Bytes a capture of the rectangle takes.
std::size_t imageSize(int x1, int y1, int x2, int y2);
// False for a rectangle of more than 2^26 pixels; `image` is then empty.
[[nodiscard]] bool captureImage(const Graphics& g, int x1, int y1, int x2, int y2, Image& image);
void pasteImage(Graphics& g, int x, int y, const Image& image, WriteMode mode);

void setTextWindow(Graphics& g, int top, int left, int bottom, int right);
void setTextPosition(Graphics& g, int row, int column);
void outText(Graphics& g, std::string_view text);  // code page 437 bytes; "\n" starts a line
// Writes `text` and tells the observer `told` instead: a text shortened to
// fit its row keeps its whole form in the transcript.
void outText(Graphics& g, std::string_view text, std::string_view told);
// The same cells with the top left corner of the first at screen pixel
// (x, y), wherever that falls, one after another to the right and clipped
// to the screen (no line ends, no text window); for names set between the
// rows of cells.
void outTextAt(Graphics& g, int x, int y, std::string_view text);
// Labels over the picture: the 8 x 8 glyphs with their top left corner at
// a drawing position (the view origin applies), only the glyphs' own pixels
// painted in the text colour, so lines under the gaps stay. Clipped to the
// screen; the text window and position are not used or moved.
void outSmallText(Graphics& g, int x, int y, std::string_view text);
void clearTextWindow(Graphics& g);
void clearScreen(Graphics& g);
void showTextCursor(Graphics& g, bool shown);

// The stored index at a screen pixel of a page; 0 outside.
int pixelAt(const Graphics& g, int page, int x, int y);

}  // namespace platform
