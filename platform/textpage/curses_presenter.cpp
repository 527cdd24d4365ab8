/*
 * Draws a TextPage through curses and turns terminal input into queued TerminalEvents. openCurses
 * must succeed before the page is presented or input is read; it sets up the colours and the key
 * map that cellToCurses and decodeInput rely on. present compares the page with the copy in
 * `shown` and writes the cells that differ, unless shownValid is false, which forces a full
 * repaint. readTerminal decodes one curses read into `pending` and hands out one event a call.
 * suspendCurses and resumeCurses bracket a child program's use of the terminal, and closeCurses
 * gives it back.
 */
#include "platform/textpage/curses_presenter.h"

// This must come before curses.h, which otherwise may not declare the wide-character calls used
// below, such as wget_wch and setcchar.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstring>

#include "platform/input/cp437.h"

namespace platform {
namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to the
// terminal's (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int pcToTerminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// How long curses waits after an Esc byte for the rest of a key sequence. Longer makes a lone Esc
// sluggish; shorter risks splitting a sequence that arrives slowly.
constexpr int escDelayMilliseconds = 25;

// The size the terminal reports before curses touches it, so that a
// terminal too small is told so and left as it was.
bool terminalSize(int fd, int& columns, int& rows) {
    winsize ws{};
    // A failed call or zero columns means the size is unknown. openCurses then goes on and judges
    // by the size curses finds.
    if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return false;
    columns = ws.ws_col;
    rows = ws.ws_row;
    return true;
}

// tigetstr answers null for a capability the terminal lacks and (char*)-1 for a name that is not a
// string capability; neither may be used as text.
bool validString(const char* s) {
    return s != nullptr && s != reinterpret_cast<const char*>(-1);
}

// Ties each modified key the terminal description names to its scan code. `spare` is shared with
// addCommonSequences, so codes handed out by the two do not collide.
void addModifiedKeys(TerminalKeyMap& map, int& spare) {
    for (const auto& k : modifiedKeyNames) {
        const std::string name(k.capability);
        const char* sequence = tigetstr(name.c_str());
        if (!validString(sequence)) continue;
        int code = key_defined(sequence);
        // A positive answer is a code curses already has for the sequence, and it is reused.
        // Otherwise a fresh code is defined, and if that fails too the key is left out.
        if (code <= 0 && define_key(sequence, ++spare) == OK) code = spare;
        if (code > 0) map.entries.push_back({code, k.scanCode});
    }
}

// What the common terminals send for keys their description may not name:
// Home and End in the VT220, xterm and tmux styles, and the xterm-style
// Ctrl and Shift keys that tmux, xterm and most emulators send whatever TERM
// says. A terminal described as another (screen-256color or xterm-256color
// inside tmux) keeps these keys. Only sequences the description leaves free
// are added.
struct CommonSequence {
    const char* sequence;
    int scanCode;
};
constexpr CommonSequence commonSequences[] = {
  //  sequence         scan code
    {"\x1b[1~",    71 },
    {"\x1b[7~",    71 },
    {"\x1bOH",     71 },
    {"\x1b[H",     71 },
    {"\x1b[4~",    79 },
    {"\x1b[8~",    79 },
    {"\x1bOF",     79 },
    {"\x1b[F",     79 },
    {"\x1b[5;5~",  132},
    {"\x1b[6;5~",  118},
    {"\x1b[1;5H",  119},
    {"\x1b[1;5F",  117},
    {"\x1b[1;5D",  115},
    {"\x1b[1;5C",  116},
    {"\x1b[5^",    132},
    {"\x1b[6^",    118},
    {"\x1b[7^",    119},
    {"\x1b[8^",    117},
    {"\x1bOd",     115},
    {"\x1bOc",     116},
    {"\x1b[1;2P",  84 },
    {"\x1b[1;2Q",  85 },
    {"\x1b[1;2R",  86 },
    {"\x1b[1;2S",  87 },
    {"\x1b[15;2~", 88 },
    {"\x1b[17;2~", 89 },
    {"\x1b[18;2~", 90 },
    {"\x1b[19;2~", 91 },
    {"\x1b[20;2~", 92 },
    {"\x1b[21;2~", 93 },
};

void addCommonSequences(TerminalKeyMap& map, int& spare) {
    for (const auto& c : commonSequences) {
        // Nonzero means that the sequence is already bound, or that it conflicts with a longer
        // bound one; in both cases the existing binding stands.
        if (key_defined(c.sequence) != 0) continue;
        if (define_key(c.sequence, ++spare) == OK) map.entries.push_back({spare, c.scanCode});
    }
}

void setUpColours(CursesPresenter& p) {
    if (!has_colors() || start_color() == ERR) return;
    // Pair 0 is the terminal's default, so attribute a uses pair a + 1 and the highest pair needed
    // is 256. Attribute 0x1e, for example, becomes pair 31 with foreground 11 and background 4.
    if (COLORS >= 16 && COLOR_PAIRS > 256) {
        for (int a = 0; a < 256; ++a) {
            init_pair(static_cast<short>(a + 1), static_cast<short>(terminalColour(a & 15)),
                      static_cast<short>(terminalColour(a >> 4)));
        }
        p.colours = CursesPresenter::Colours::sixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS > 64) {
        // With eight colours, `a` holds the foreground in its low three bits and the background in
        // the next three; brightness is left to cellToCurses.
        for (int a = 0; a < 64; ++a) {
            init_pair(static_cast<short>(a + 1), static_cast<short>(pcToTerminal[a & 7]),
                      static_cast<short>(pcToTerminal[a >> 3]));
        }
        p.colours = CursesPresenter::Colours::eight;
    }
}

void cellToCurses(const CursesPresenter& p, std::uint8_t ch, std::uint8_t attr, cchar_t& out) {
    const wchar_t text[2] = {static_cast<wchar_t>(ch == 0 ? U' ' : cp437ToUnicode[ch]), 0};
    attr_t look = A_NORMAL;
    short pair = 0;
    switch (p.colours) {
        case CursesPresenter::Colours::sixteen:
            pair = static_cast<short>(attr + 1);
            break;
        // Attribute 0x1e has background 1 and foreground 6 with the bright bit set: pair 1 * 8 + 6
        // + 1 = 15, in bold.
        case CursesPresenter::Colours::eight:
            // Without bright colours a bright foreground is bold; a bright
            // background shows as its dark colour.
            pair = static_cast<short>(((attr >> 4) & 7) * 8 + (attr & 7) + 1);
            if (attr & 8) look |= A_BOLD;
            break;
        case CursesPresenter::Colours::none:
            // Without colours, any background other than black is shown as reverse video.
            if (attr & 0x70) look |= A_REVERSE;
            if (attr & 8) look |= A_BOLD;
            break;
    }
    setcchar(&out, text, look, pair, nullptr);
}

int wantedShape(const TextPage& page) {
    if (!cursorShown(page)) return 0;
    return cursorIsBlock(page) ? 2 : 1;
}

// The sequence goes out through p.output, past curses, which therefore keeps no record of the
// style. present remembers it in shownShape instead.
void sendCursorStyle(CursesPresenter& p, int shape) {
    if (!p.cursorStyleCapable || shape == 0) return;
    const char* ss = tigetstr("Ss");
    if (!validString(ss)) return;
    // Steady block for a block cursor, steady underline for the usual one.
    std::fputs(tiparm(ss, shape == 2 ? 2 : 4), p.output);
    std::fflush(p.output);
}

void resetCursorStyle(CursesPresenter& p) {
    if (!p.cursorStyleCapable) return;
    const char* se = tigetstr("Se");
    if (validString(se)) std::fputs(se, p.output);
    std::fflush(p.output);
}

TerminalEvent keyEvent(DosKey k) {
    TerminalEvent e;
    e.kind = TerminalEvent::Kind::key;
    e.key = k;
    return e;
}

// The event takes its buttons from p.mouseButtons, so the caller must update that state first.
// Column 10, row 5 gives x = 80, y = 40.
TerminalEvent mouseEvent(const CursesPresenter& p, int column, int row) {
    TerminalEvent e;
    e.kind = TerminalEvent::Kind::mouse;
    e.x = column * 8;
    e.y = row * 8;
    e.buttons = p.mouseButtons;
    return e;
}

void decodeMouse(CursesPresenter& p) {
    MEVENT m{};
    if (getmouse(&m) != OK) return;
    struct Button {
        mmask_t pressed, released, clicked;
        int bit;
    };
    // The bits are left 1, right 2, middle 4, which is why curses' button 3 comes before its
    // button 2.
    const Button buttons[] = {
        {BUTTON1_PRESSED, BUTTON1_RELEASED, BUTTON1_CLICKED, 1},
        {BUTTON3_PRESSED, BUTTON3_RELEASED, BUTTON3_CLICKED, 2},
        {BUTTON2_PRESSED, BUTTON2_RELEASED, BUTTON2_CLICKED, 4},
    };
    for (const auto& b : buttons) {
        // A click reported as one event sets the bit here and clears it below, so it is queued as
        // a press followed by a release.
        if (m.bstate & (b.pressed | b.clicked)) {
            p.mouseButtons |= b.bit;
            p.pending.push_back(mouseEvent(p, m.x, m.y));
        }
        if (m.bstate & (b.released | b.clicked)) {
            p.mouseButtons &= ~b.bit;
            p.pending.push_back(mouseEvent(p, m.x, m.y));
        }
    }
    if (m.bstate & REPORT_MOUSE_POSITION) p.pending.push_back(mouseEvent(p, m.x, m.y));
}

// One curses read decoded; queues what it yields.
void decodeInput(CursesPresenter& p, int result, wint_t ch) {
    // KEY_CODE_YES marks `ch` as a curses key code. The same number could also be a character, so
    // the two must be told apart by `result`.
    if (result == KEY_CODE_YES) {
        if (ch == KEY_MOUSE) {
            decodeMouse(p);
        } else if (ch == KEY_RESIZE) {
            // The next present must repaint everything, since what the terminal shows after a
            // resize is unknown.
            p.shownValid = false;
            TerminalEvent e;
            e.kind = TerminalEvent::Kind::resize;
            p.pending.push_back(e);
        } else if (const auto k = dosKeyForCursesCode(p.keys, static_cast<int>(ch))) {
            p.pending.push_back(keyEvent(*k));
        }
        return;
    }
    if (ch != 27) {
        if (const auto k = dosKeyForCharacter(static_cast<char32_t>(ch))) {
            p.pending.push_back(keyEvent(*k));
        }
        return;
    }
    // Esc: curses has already waited its short delay for what follows, so an
    // Alt chord's key is in hand now or the Esc stood alone.
    wint_t next = 0;
    // The read must not block, or a lone Esc would be held back until another key came.
    wtimeout(stdscr, 0);
    const int r = wget_wch(stdscr, &next);
    if (r == OK) {
        if (const auto chord = altChord(static_cast<char32_t>(next))) {
            p.pending.push_back(keyEvent(*chord));
            return;
        }
    }
    p.pending.push_back(keyEvent(DosKey{false, 27, false}));
    // The next key was no chord, so it is decoded in its own right after the Esc: Esc and "." give
    // two events in that order. The recursion also handles a second Esc.
    if (r != ERR) decodeInput(p, r, next);
}

}  // namespace

std::string tooSmallMessage(int columns, int rows) {
    std::string message = "THE TERMINAL IS " + std::to_string(columns) + " x " +
                          std::to_string(rows) + ": AT LEAST 80 COLUMNS BY 24 ROWS ARE NEEDED\n";
    return message + "ENLARGE THE WINDOW TO AT LEAST 80 COLUMNS BY 24 ROWS";
}

// These are curses' own variables, so they mean something once openCurses has succeeded; they
// follow a resize when curses handles it.
void terminalPageSize(const CursesPresenter&, int& rows, int& columns) {
    rows = LINES;
    columns = COLS;
}

int terminalColour(int pcColour) {
    // The low three bits are reordered and the bright bit is kept: PC colour 12 becomes 1 + 8 = 9.
    return pcToTerminal[pcColour & 7] + (pcColour & 8);
}

bool openCurses(CursesPresenter& p, std::string& message, std::FILE* input, int outputFd) {
    int columns = 0, rows = 0;
    if (terminalSize(outputFd, columns, rows) &&
        (columns < smallestColumns || rows < smallestRows)) {
        message = tooSmallMessage(columns, rows);
        return false;
    }
    // Only the character type follows the user's locale: numbers keep the
    // decimal point whatever the locale says.
    std::setlocale(LC_CTYPE, "");
    p.input = input;
    // Curses takes the terminal's size and modes from this stream's
    // descriptor, so it must be the terminal itself.
    const int fd = ::dup(outputFd);
    p.output = fd < 0 ? nullptr : ::fdopen(fd, "w");
    if (p.output == nullptr) {
        if (fd >= 0) ::close(fd);
        message = "THE TERMINAL CANNOT BE WRITTEN";
        return false;
    }
    p.terminal = newterm(nullptr, p.output, input);
    if (p.terminal == nullptr) {
        std::fclose(p.output);
        p.output = nullptr;
        message = "THE TERMINAL TYPE IS UNKNOWN (SET TERM)";
        return false;
    }
    set_term(p.terminal);
    // This second check covers a terminal whose size the ioctl could not tell. Curses is already
    // running, so the terminal has to be handed back through closeCurses.
    if (COLS < smallestColumns || LINES < smallestRows) {
        message = tooSmallMessage(COLS, LINES);
        closeCurses(p);
        return false;
    }
    // In raw mode keys such as Ctrl-C arrive as input instead of raising signals. nonl below keeps
    // Enter as 13 rather than turning it into a newline.
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(escDelayMilliseconds);
    // A zero interval stops curses from waiting to merge a press and release into a click, so both
    // arrive as they happen.
    mouseinterval(0);
    mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED | BUTTON2_RELEASED |
                  BUTTON3_PRESSED | BUTTON3_RELEASED,
              nullptr);
    setUpColours(p);
    p.keys = standardKeyMap();
    int spare = KEY_MAX + 64;  // codes of our own for keys curses has none for
    // The description's keys go first; the common sequences then fill the gaps they leave.
    addModifiedKeys(p.keys, spare);
    addCommonSequences(p.keys, spare);
    p.cursorStyleCapable = validString(tigetstr("Ss"));
    p.shownValid = false;
    // -1 equals no shape wantedShape returns, so the first present sets the cursor.
    p.shownShape = -1;
    return true;
}

// The cursor style is reset while the stream is still open, and the stream is closed after curses
// has let go of it. A second call returns at once because `terminal` is null. `input` stays open
// for the caller.
void closeCurses(CursesPresenter& p) {
    if (p.terminal == nullptr) return;
    resetCursorStyle(p);
    endwin();
    delscreen(p.terminal);
    p.terminal = nullptr;
    std::fclose(p.output);
    p.output = nullptr;
}

void present(CursesPresenter& p, TextPage& page, const MouseDriver* mouse) {
    int pointer[2] = {-1, -1};
    if (mouse != nullptr && mousePointerVisible(*mouse)) {
        pointer[0] = std::clamp(mouse->y / 8, 0, page.rows - 1);
        pointer[1] = std::clamp(mouse->x / 8, 0, page.columns - 1);
    }
    const int cursor[4] = {page.cursorRow, page.cursorColumn, page.cursorStart, page.cursorEnd};
    // Pending bells defeat this shortcut, as they must sound even when the page has not changed.
    if (p.shownValid && page.pendingBells == 0 && p.lastMemory == page.memory &&
        std::equal(cursor, cursor + 4, p.lastCursor) &&
        std::equal(pointer, pointer + 2, p.lastPointer)) {
        return;
    }
    p.lastMemory = page.memory;
    std::copy(cursor, cursor + 4, p.lastCursor);
    std::copy(pointer, pointer + 2, p.lastPointer);

    // A page of another size than the one shown (the window was resized)
    // is sent whole; cells beyond the terminal's edge are left out.
    if (page.rows != p.shownRows || page.columns != p.shownColumns) {
        p.shown.assign(static_cast<std::size_t>(page.rows) * page.columns, 0);
        p.shownRows = page.rows;
        p.shownColumns = page.columns;
        p.shownValid = false;
    }
    if (!p.shownValid) {
        werase(stdscr);
        // Erasing stdscr alone would let curses skip cells it believes are already right. This
        // makes the next refresh clear the screen and redraw it all.
        clearok(curscr, TRUE);
    }
    const int rows = std::min(page.rows, LINES), columns = std::min(page.columns, COLS);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            std::uint8_t ch = charAt(page, r, c), attr = attributeAt(page, r, c);
            if (r == pointer[0] && c == pointer[1]) {
                // The cell is a word with the character in the low byte and the attribute in the
                // high one. With masks 0x77ff and 0x7700, 0x0741 becomes 0x7041: the same "A" with
                // its colours swapped.
                const unsigned cell = (static_cast<unsigned>(ch) | attr << 8) & mouse->screenMask;
                const unsigned drawn = cell ^ mouse->cursorMask;
                ch = static_cast<std::uint8_t>(drawn & 0xff);
                attr = static_cast<std::uint8_t>(drawn >> 8);
            }
            const auto value = static_cast<std::uint16_t>(ch | attr << 8);
            auto& shown = p.shown[static_cast<std::size_t>(r) * page.columns + c];
            // `shown` holds the cell as drawn, pointer included, so the cell a pointer has left
            // differs from it and is redrawn.
            if (p.shownValid && shown == value) continue;
            cchar_t cell;
            cellToCurses(p, ch, attr, cell);
            mvwadd_wch(stdscr, r, c, &cell);
            shown = value;
        }
    }
    p.shownValid = true;
    const int shape = wantedShape(page);
    if (shape != p.shownShape) {
        // Where the terminal takes style sequences, curses just shows the cursor and
        // sendCursorStyle shapes it. Elsewhere 1 and 2 ask curses for its normal and very visible
        // cursors.
        curs_set(shape == 0 ? 0 : (p.cursorStyleCapable ? 1 : shape));
    }
    // This follows the cell loop because each mvwadd_wch moves the window's cursor.
    if (shape != 0 && page.cursorRow < LINES && page.cursorColumn < COLS)
        wmove(stdscr, page.cursorRow, page.cursorColumn);
    wnoutrefresh(stdscr);
    doupdate();
    if (shape != p.shownShape) {
        sendCursorStyle(p, shape);
        p.shownShape = shape;
    }
    // The count runs down to zero on the page itself, so a bell is not repeated by the next
    // present.
    for (; page.pendingBells > 0; --page.pendingBells) beep();
    std::fflush(p.output);
}

TerminalEvent readTerminal(CursesPresenter& p, long waitMicroseconds) {
    if (p.pending.empty()) {
        wint_t ch = 0;
        // Curses is asked first because it may already hold input in its own buffer, which a poll
        // of the descriptor would not reveal.
        wtimeout(stdscr, 0);
        int r = wget_wch(stdscr, &ch);
        if (r == ERR && waitMicroseconds > 0) {
            pollfd fd{fileno(p.input), POLLIN, 0};
            // Whole seconds and the rest in nanoseconds: 1500000 microseconds become 1 s and
            // 500000000 ns. A signal can end the wait early, and the call may then return an event
            // of kind none.
            const timespec wait{waitMicroseconds / 1000000, (waitMicroseconds % 1000000) * 1000};
            if (::ppoll(&fd, 1, &wait, nullptr) > 0) {
                r = wget_wch(stdscr, &ch);
                // Hang-up is noted when the poll reports it and curses has nothing to return, so
                // input still waiting is delivered first.
                if (r == ERR && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
                    p.inputClosed = true;
                }
            }
        }
        if (r != ERR) decodeInput(p, r, ch);
    }
    if (p.pending.empty()) return {};
    const TerminalEvent e = p.pending.front();
    p.pending.pop_front();
    return e;
}

// The modes are saved before endwin puts back the terminal's earlier ones; reset_prog_mode
// restores them in resumeCurses.
void suspendCurses(CursesPresenter& p) {
    resetCursorStyle(p);
    def_prog_mode();
    endwin();
}

void resumeCurses(CursesPresenter& p) {
    reset_prog_mode();
    // The child may have written anywhere and changed the cursor, so neither the remembered cells
    // nor the shape can be relied on.
    p.shownValid = false;
    p.shownShape = -1;
}

}  // namespace platform
