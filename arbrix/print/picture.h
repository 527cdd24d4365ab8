#pragma once
// The printed page as a picture: the same operations the PCL stream carries,
// drawn at 300 dots an inch, the printer's typefaces standing in as the URW
// fonts Debian ships.

#include <string>
#include <string_view>

#include "arbrix/print/page.h"

namespace arbrix {

constexpr int letterWidthDots = 2550, letterHeightDots = 3300;

// The font family a printer typeface is drawn in.
std::string_view pictureFontFamily(const PrintFont& f);
// The size of the font's em in dots: a fixed-pitch font is sized so that
// its characters stand at the pitch, a proportional one by its point size.
double pictureFontSize(const PrintFont& f);

// Text bytes as UTF-8: valid UTF-8 stays, other bytes read as Latin-1.
std::string pictureText(std::string_view bytes);

// Draws a page on a cairo context whose unit is one dot (the caller scales).
void drawPicturePage(void* cairoContext, const PrintedPage& page);

// The page as an SVG document of rectangles and texts, one unit a dot.
std::string svgPage(const PrintedPage& page, bool landscape);

}  // namespace arbrix
