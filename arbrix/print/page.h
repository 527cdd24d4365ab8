#pragma once
// One printed page as the printer is told it: moves, rules, font choices and
// texts in dots of 1/300 inch. The PCL stream and the cairo picture are both
// made from this one description, so they cannot drift apart.

#include <string>
#include <string_view>
#include <vector>

namespace arbrix {

// A font as the page asks for it: a downloaded soft font by its ID, or a
// built-in font by its attributes.
struct PrintFont {
    bool softFont = false;
    int id = -1;
    bool proportional = false;
    bool typefaceFirst = false;  // the character-number font names its typeface twice
    int typeface = 0;
    double pitch = 0;  // characters per inch; 0: not sent
    int pointSize = 0;
    int style = 0;
    int weight = 0;
};

enum class PageOpKind {
    move,     // x, y
    moveX,    // x alone, inside a text block
    rule,     // a filled rectangle at the current position: width across, height down
    font,     // select `font`
    text,     // `text` at the current position, its baseline there
    control,  // line feed and carriage return inside a text block
};

struct PageOp {
    PageOpKind kind = PageOpKind::move;
    int x = 0, y = 0;
    int width = 0, height = 0, shade = 0;  // rules; shade 0-100 percent grey
    PrintFont font;
    std::string text;
};

struct PrintedPage {
    std::vector<PageOp> ops;
    int basalNode = 0;
    bool halted = false;  // Esc ended it before its end
};

// The page under construction and the primitives that add to it.
struct PageWriter {
    PrintedPage& page;

    void moveTo(int x, int y);
    void moveX(int x);
    // A rule of `length` down and `width` across at the current position.
    void vRule(int length, int width, int shade);
    // A rule of `length` across and `thickness` down at the current position.
    void hRule(int length, int thickness, int shade);
    // Vertical when the rows differ (at x1), else horizontal; equal points print nothing.
    void line(int x1, int y1, int x2, int y2, int width, int shade);
    void font(const PrintFont& f);
    void text(std::string_view t);
    void control(std::string_view t);
};

// The PCL bytes of one operation and of a whole page.
std::string pclBytes(const PageOp& op);
std::string pclBytes(const PrintedPage& page);
std::string pclFontSelection(const PrintFont& f);
std::string pclOrientation(bool landscape);

}  // namespace arbrix
