#pragma once
// The text page on the real terminal through ncursesw: code page 437 glyphs
// as Unicode, the PC attribute's colours in the terminal's colour order, the
// hardware cursor and its shape, and the terminal's keys and mouse reports
// decoded into DOS key codes and mouse-driver state. Only the cells that
// changed since the last present are sent.

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/input/mouse_driver.h"
#include "platform/textpage/terminal_keys.h"
#include "platform/textpage/text_page.h"

struct screen;  // ncurses' SCREEN

namespace platform {

struct TerminalEvent {
    enum class Kind { none, key, mouse, resize };
    Kind kind = Kind::none;
    DosKey key;  // key
    int x = 0, y = 0,
        buttons = 0;  // mouse: pixels (8 x 8 a cell) and buttons held after the report
};

struct CursesPresenter {
    screen* terminal = nullptr;
    std::FILE* output = nullptr;  // the terminal, for curses and the cursor-style sequences
    std::FILE* input = nullptr;
    TerminalKeyMap keys;
    enum class Colours { none, eight, sixteen } colours = Colours::none;
    std::vector<std::uint16_t> shown;  // char | attribute << 8 on the terminal
    int shownRows = 0, shownColumns = 0;
    bool shownValid = false;
    int shownShape = -1;  // cursor: 0 hidden, 1 underline, 2 block
    bool cursorStyleCapable = false;
    int mouseButtons = 0;
    std::deque<TerminalEvent> pending;  // decoded but not yet handed out
    bool inputClosed = false;           // the terminal hung up
    // What the last present showed, so that a present with nothing new costs
    // one comparison and sends nothing.
    std::vector<std::uint8_t> lastMemory;
    int lastCursor[4] = {-1, -1, -1, -1};
    int lastPointer[2] = {-1, -1};  // cell of the mouse pointer; -1 none
};

// Takes over the terminal. False when it cannot be used: too small (fewer
// than 80 columns or 24 rows) or unknown; `message` then says why and the
// terminal is left as it was.
[[nodiscard]] bool openCurses(CursesPresenter& p, std::string& message, std::FILE* input = stdin,
                              int outputFd = 1);
void closeCurses(CursesPresenter& p);

// The terminal's size now, in rows and columns.
void terminalPageSize(const CursesPresenter& p, int& rows, int& columns);

// Sends what changed on the page, the cursor and any pending bells. A mouse
// pointer shown by the driver is drawn over its cell with the driver's
// text-cursor masks.
void present(CursesPresenter& p, TextPage& page, const MouseDriver* mouse = nullptr);

// The next key, mouse report or resize, waiting at most `waitMicroseconds`
// for one (blocked in the kernel, never spinning).
TerminalEvent readTerminal(CursesPresenter& p, long waitMicroseconds);

// Gives the terminal to a child program and takes it back after.
void suspendCurses(CursesPresenter& p);
void resumeCurses(CursesPresenter& p);

// The PC colour (0-15) as the terminal's colour number.
int terminalColour(int pcColour);

// Why a terminal of this size is refused, in two lines: the size, then how
// to get a usable one.
std::string tooSmallMessage(int columns, int rows);

}  // namespace platform
