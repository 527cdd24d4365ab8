/*
 * Runs the terminal as a display and input device: it switches modes, draws frames as text, sixel
 * or kitty images, and passes decoded keys and mouse reports to InputDevices. open saves the
 * modes, goes raw, probes the terminal and enters the alternate screen; close, suspend, process
 * exit and fatal signals go back through putBack, which reads the global restore record. present
 * compares the new state with what was last shown and sends the difference, while pollInput reads
 * bytes, notices resizes and lets deliver empty the event queue. The source specialisations at the
 * end join drawing and input in one poll.
 */
#include "platform/terminal/terminal_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/input/cp437.h"
#include "platform/input/key_codes.h"
#include "platform/terminal/image_protocols.h"

namespace platform {
namespace {

constexpr int escapeMilliseconds = 25;  // an Esc with nothing after it within this is the Esc key
constexpr int pollMilliseconds = 10;
constexpr int kittyImagesKept = 256;  // past this the next frame is sent whole and the rest dropped
constexpr int textCellWidth = 8, textCellHeight = 8;

// Alternate screen, hidden cursor, mouse reports for buttons and drags in the "<" form that csi
// decodes, default colours, then a clear. leaveScreen undoes these, returning to the main screen
// last.
constexpr const char* enterScreen = "\x1b[?1049h\x1b[?25l\x1b[?1002h\x1b[?1006h\x1b[0m\x1b[2J";
constexpr const char* leaveScreen = "\x1b[0m\x1b[?1006l\x1b[?1002l\x1b[?25h\x1b[?1049l";

// What a signal handler needs to put the terminal back. A handler can reach
// nothing but globals, so this is the one piece of the presenter kept
// outside it: written before the terminal is changed, read by the handler.
struct Restore {
    volatile std::sig_atomic_t armed = 0;
    int fd = -1;
    termios saved{};
    // A fixed array, so that the handler needs no allocation.
    char bytes[256] = {};
    std::size_t length = 0;
};
Restore restore;
volatile std::sig_atomic_t sizeChanged = 0;
// Lets onResize wake the poll in pollInput; both ends stay -1 if the pipe could not be made.
int wakePipe[2] = {-1, -1};

// The signals that end the program: the terminal is put back, then the
// signal does what it did before. A fault (and abort) happens again when
// the handler returns, now under the handler it had before (a sanitizer's
// report, or the core dump); the others are raised again.
constexpr int restoringSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                    SIGBUS, SIGFPE,  SIGILL, SIGABRT};
constexpr bool recurs(int sig) {
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGABRT;
}
// Runs parallel to restoringSignals: entry i is the action that signal i had before.
struct sigaction previous[std::size(restoringSignals)];
struct sigaction previousWinch;

// Disarms first, so a second call, from exit after close or from a signal in between, does
// nothing. It uses write and tcsetattr, which may be called in a signal handler. TCSAFLUSH also
// throws away unread input, so late mouse reports do not land in the shell.
void putBack() {
    if (!restore.armed) return;
    restore.armed = 0;
    if (restore.length > 0) (void)!::write(restore.fd, restore.bytes, restore.length);
    (void)::tcsetattr(restore.fd, TCSAFLUSH, &restore.saved);
}

void onSignal(int sig) {
    putBack();
    // The old action must be back before the signal comes again, or this handler would catch it
    // once more. A raised signal stays blocked until the handler returns and is delivered then.
    for (std::size_t i = 0; i < std::size(restoringSignals); ++i) {
        if (restoringSignals[i] == sig) (void)::sigaction(sig, &previous[i], nullptr);
    }
    if (!recurs(sig)) (void)::raise(sig);
}

void onResize(int) {
    sizeChanged = 1;
    // The byte covers a signal that arrives after pollInput has tested sizeChanged but before it
    // enters poll: poll then returns at once.
    if (wakePipe[1] >= 0) (void)!::write(wakePipe[1], "w", 1);
}

// Runs once per process, however many screens are opened, so previous does not get overwritten
// with our own handlers.
void installHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::atexit(putBack);
    for (std::size_t i = 0; i < std::size(restoringSignals); ++i) {
        struct sigaction old {};
        (void)::sigaction(restoringSignals[i], nullptr, &old);
        // Stored before our handler goes in, so onSignal finds the old action from the first
        // moment.
        previous[i] = old;
        // A signal the user's shell set to be ignored (nohup) stays ignored.
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        (void)::sigaction(restoringSignals[i], &sa, nullptr);
    }
    if (::pipe(wakePipe) == 0) {
        // Non-blocking at both ends: the handler cannot stall on a full pipe, and the draining
        // loop in pollInput stops when the pipe is empty.
        for (int fd : wakePipe) (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    struct sigaction sa {};
    sa.sa_handler = onResize;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    (void)::sigaction(SIGWINCH, &sa, &previousWinch);
}

// The record is disarmed while its fields change and armed again as the last step. Bytes past the
// size of the array are cut off. The saved modes are not touched here; open stores them
// beforehand.
void armRestore(int fd, const std::string& bytes) {
    restore.armed = 0;
    restore.fd = fd;
    restore.length = std::min(bytes.size(), sizeof restore.bytes);
    std::memcpy(restore.bytes, bytes.data(), restore.length);
    restore.armed = 1;
}

void appendColour(std::string& out, bool background, std::uint32_t rgb, bool trueColour) {
    const int r = static_cast<int>((rgb >> 16) & 255), g = static_cast<int>((rgb >> 8) & 255),
              b = static_cast<int>(rgb & 255);
    out += background ? "\x1b[48;" : "\x1b[38;";
    if (trueColour) {
        out += "2;" + std::to_string(r) + ";" + std::to_string(g) + ";" + std::to_string(b) + "m";
        return;
    }
    // The nearest of the 256-colour table's 6 x 6 x 6 cube and grey ramp.
    auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
    // The level lambda picks the closest cube step: 47 gives 0, 48 to 114 give 1, 115 gives 2 and
    // 255 gives 5. Pure red therefore has levels 5, 0, 0 and index 16 + 180 = 196.
    const int cr = level(r), cg = level(g), cb = level(b);
    constexpr int steps[6] = {0, 95, 135, 175, 215, 255};
    auto distance = [](int a1, int a2, int a3, int b1, int b2, int b3) {
        return (a1 - b1) * (a1 - b1) + (a2 - b2) * (a2 - b2) + (a3 - b3) * (a3 - b3);
    };
    int index = 16 + 36 * cr + 6 * cg + cb;
    const int cubeDistance = distance(r, g, b, steps[cr], steps[cg], steps[cb]);
    const int grey = (r + g + b) / 3;
    // The ramp has 24 greys, 8 to 238 in tens, and the 5 rounds to the nearest. For 128, 128, 128
    // the step is 125 / 10 = 12, value 128, distance 0; the cube offers 135 at distance 147, so
    // index 244 wins. On a tie the cube colour stays.
    const int greyStep = std::clamp((grey - 8 + 5) / 10, 0, 23);
    const int greyValue = 8 + 10 * greyStep;
    if (distance(r, g, b, greyValue, greyValue, greyValue) < cubeDistance) index = 232 + greyStep;
    out += "5;" + std::to_string(index) + "m";
}

// Takes 0-based positions; the terminal counts from 1.
void moveCursor(std::string& out, int row, int column) {
    out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

}  // namespace

bool usableTerminal(int inFd, int outFd) {
    if (::isatty(inFd) == 0 || ::isatty(outFd) == 0) return false;
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

TerminalScreen::~TerminalScreen() {
    close();
}

// The steps depend on their order: the modes are saved before they are changed, the restore record
// is armed before raw mode, and raw mode is on before the probe, whose answers carry no newline
// and would otherwise sit in the line buffer and be echoed.
bool TerminalScreen::open(int inFd, int outFd, GraphicsChoice choice, std::string& error) {
    if (!usableTerminal(inFd, outFd)) {
        error = ::isatty(inFd) == 0 || ::isatty(outFd) == 0
                    ? "standard input and output are not a terminal"
                    : "the terminal cannot place text (TERM is not set or is dumb)";
        return false;
    }
    in_ = inFd;
    out_ = outFd;
    termios saved{};
    if (::tcgetattr(in_, &saved) != 0) {
        error = std::string("the terminal's modes cannot be read: ") + std::strerror(errno);
        return false;
    }
    installHandlers();
    restore.saved = saved;
    // No bytes yet: until the screen is entered, the modes are all there is to put back.
    armRestore(in_, "");
    termios raw = saved;
    // Every key reaches the program: Ctrl-C, Ctrl-Z and Ctrl-S are keys of its own.
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON | INLCR | IGNCR | ISTRIP);
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    // A read returns as soon as one byte is there, without a timer.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    raw_ = raw;
    if (::tcsetattr(in_, TCSANOW, &raw) != 0) {
        restore.armed = 0;
        error = std::string("the terminal's modes cannot be set: ") + std::strerror(errno);
        return false;
    }
    open_ = true;
    // Forced text needs no questions, so the terminal is not asked anything.
    if (choice == GraphicsChoice::text) {
        setup_ = TerminalSetup{};
    } else {
        setup_ = probeTerminal(in_, out_, decoder_, choice);
    }
    const char* colourTerm = std::getenv("COLORTERM");
    // A terminal that shows images is taken to know 24-bit colour as well; for text, COLORTERM
    // decides.
    trueColour_ = setup_.form != TerminalForm::text ||
                  (colourTerm != nullptr && (std::strcmp(colourTerm, "truecolor") == 0 ||
                                             std::strcmp(colourTerm, "24bit") == 0));
    readSize();
    std::string leave = leaveScreen;
    if (setup_.form == TerminalForm::kitty) {
        std::string clear;
        appendKittyDelete(clear, 0);
        // The images are deleted before the alternate screen is left. Through tmux the deletion
        // needs its wrapper, while the rest of the sequence is meant for tmux itself and goes
        // plain.
        leave = (setup_.throughTmux ? tmuxPassthrough(clear) : clear) + leave;
    }
    leave_ = leave;
    // Armed before enterScreen is sent, so a signal between the two steps still leaves the
    // alternate screen.
    armRestore(in_, leave);
    send(enterScreen);
    shownValid_ = false;
    return true;
}

// putBack disarms the record too, so a signal or exit while another program has the terminal does
// not write the leave sequence again.
void TerminalScreen::suspend() {
    if (!open_ || suspended_) return;
    suspended_ = true;
    putBack();
}

// Uses the raw modes and leave sequence kept by open instead of probing again. The other program
// may have drawn anything, so the next frame is sent whole.
void TerminalScreen::resume() {
    if (!open_ || !suspended_) return;
    suspended_ = false;
    (void)::tcsetattr(in_, TCSANOW, &raw_);
    armRestore(in_, leave_);
    send(enterScreen);
    shownValid_ = false;
}

void TerminalScreen::close() {
    if (!open_) return;
    open_ = false;
    putBack();
}

// Called at open and after a resize. If the system call fails, the old rows and columns stay. The
// cell size comes from the probe if it gave one, then from the system's pixel size, then from the
// probed text area: 800 pixels over 100 columns make a cell 8 wide.
void TerminalScreen::readSize() {
    winsize ws{};
    if (::ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        columns_ = ws.ws_col;
        rows_ = ws.ws_row;
    }
    cellWidth_ = setup_.cellWidth;
    cellHeight_ = setup_.cellHeight;
    // Without the cell's size, the text area's in pixels divided by the cells.
    if ((cellWidth_ == 0 || cellHeight_ == 0) && ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
        cellWidth_ = ws.ws_xpixel / columns_;
        cellHeight_ = ws.ws_ypixel / rows_;
    }
    if ((cellWidth_ == 0 || cellHeight_ == 0) && setup_.pixelWidth > 0 && setup_.pixelHeight > 0) {
        cellWidth_ = setup_.pixelWidth / columns_;
        cellHeight_ = setup_.pixelHeight / rows_;
    }
}

void TerminalScreen::room(int& width, int& height) const {
    if (setup_.form == TerminalForm::text) {
        width = columns_ * textCellWidth;
        height = rows_ * textCellHeight;
        return;
    }
    // A terminal that tells no size is taken for one of small cells, so that
    // the picture is never taller than the screen (it would scroll).
    const int cw = cellWidth_ > 0 ? cellWidth_ : 6, ch = cellHeight_ > 0 ? cellHeight_ : 12;
    width = columns_ * cw;
    // One row is left free below the picture. With 80 x 24 cells of unknown size the room is 480 x
    // 276.
    height = std::max(1, rows_ - 1) * ch;
}

void TerminalScreen::send(const std::string& bytes) {
    if (bytes.empty()) return;
    // A failed write is not reported to the caller; a lost terminal shows up in pollInput, which
    // sets closeRequested.
    if (!writeAll(out_, bytes)) return;
    bytesSent_ += bytes.size();
}

void TerminalScreen::present(const Graphics& g, const MouseDriver& mouse) {
    // While another program has the terminal, what it wrote stays in sight.
    if (!open_ || suspended_) return;
    // The pointer stays hidden until a first mouse report has come. Hidden, its state is fixed at
    // -1, -1, 0, so mouse movement then causes no redraw.
    const bool pointer = mouseSeen_ && g.graphicsOn && mousePointerVisible(mouse);
    const int pointerState[3] = {pointer ? mouse.x : -1, pointer ? mouse.y : -1, pointer ? 1 : 0};
    if (shownValid_ && g.changes == shownChanges_ &&
        std::equal(pointerState, pointerState + 3, shownPointer_))
        return;
    // Stored before drawing, because presentText and presentPixels read shownPointer_[2] to decide
    // whether to draw the pointer.
    std::copy(pointerState, pointerState + 3, shownPointer_);
    shownChanges_ = g.changes;
    if (setup_.form == TerminalForm::text)
        presentText(g, mouse);
    else
        presentPixels(g, mouse);
    ++presents_;
}

// With more screen rows than the terminal has, the rows just above the
// message and status rows are the ones left out: the header rows stay, and
// the taxa there can be scrolled into view.
int TerminalScreen::terminalRowOf(int screenRow, int screenRows) const {
    // With 25 screen rows on 24 terminal rows, rows 0 to 21 keep their place, 22 gives -1 and is
    // not drawn, and 23 and 24 go to 22 and 23.
    if (screenRows <= rows_) return screenRow;
    if (screenRow >= screenRows - 2) return rows_ - (screenRows - screenRow);
    return screenRow < rows_ - 2 ? screenRow : -1;
}

// The way back for mouse reports, which must mirror terminalRowOf: with 25 rows on 24, terminal
// row 22 is screen row 23.
int TerminalScreen::screenRowOf(int terminalRow, int screenRows) const {
    if (screenRows <= rows_) return terminalRow;
    if (terminalRow >= rows_ - 2) return screenRows - (rows_ - terminalRow);
    return terminalRow;
}

void TerminalScreen::presentText(const Graphics& g, const MouseDriver& mouse) {
    // Kept for deliver, which turns terminal cells into the mode's pixels with them.
    modeCellWidth_ = cellWidth(g.config);
    modeCellHeight_ = cellHeight(g.config);
    TextFrame frame;
    buildTextFrame(g, shownPointer_[2] != 0 ? &mouse : nullptr, glyphs_, frame);
    std::string out;
    // A whole frame writes every cell, blanks too, so that a terminal that
    // clears to its own background colour shows the screen's.
    const bool whole = !shownValid_ || frame.rows != shownText_.rows ||
                       frame.columns != shownText_.columns || frame.rgb != shownText_.rgb;
    if (whole) {
        out += "\x1b[0m";
        appendColour(out, true, frame.rgb[0], trueColour_);
        out += "\x1b[2J";
    }
    // No position or colour is assumed at the start, so the first cell written sends both. After
    // that, neighbouring cells of the same colour cost just their characters.
    int cursorRow = -1, cursorColumn = -1;
    int colour = -1;
    bool inverse = false;
    for (int r = 0; r < frame.rows; ++r) {
        const int tr = terminalRowOf(r, frame.rows);
        if (tr < 0 || tr >= rows_) continue;
        for (int c = 0; c < frame.columns && c < columns_; ++c) {
            const TextCell& cell = frame.at(r, c);
            // Comparing cells is valid because a change in the frame's size sets whole, and then
            // the old frame is not indexed.
            if (!whole && cell == shownText_.at(r, c)) continue;
            if (tr != cursorRow || c != cursorColumn) moveCursor(out, tr, c);
            if (cell.colour != colour || cell.inverse != inverse) {
                // An inverse cell swaps the two: its colour goes to the background and colour 0 to
                // the text. The mask keeps the index within 16 colours.
                appendColour(out, cell.inverse, frame.rgb[cell.colour & 15], trueColour_);
                appendColour(out, !cell.inverse, frame.rgb[0], trueColour_);
                colour = cell.colour;
                inverse = cell.inverse;
            }
            appendUtf8(out, cell.ch);
            cursorRow = tr;
            cursorColumn = c + 1;
        }
    }
    send(out);
    shownText_ = std::move(frame);
    shownValid_ = true;
}

void TerminalScreen::presentPixels(const Graphics& g, const MouseDriver& mouse) {
    int roomWidth = 0, roomHeight = 0;
    room(roomWidth, roomHeight);
    const FrameFit fit = fitFrame(g.config.pixelWidth, g.config.pixelHeight, roomWidth, roomHeight);
    ShownFrame frame;
    buildShownFrame(g, fit, shownPointer_[2] != 0 ? &mouse : nullptr, frame);
    std::string out;
    const bool kitty = setup_.form == TerminalForm::kitty;
    // Images and deletions take the passthrough; cursor moves and clears go to tmux directly, so
    // that it knows where the cursor is.
    auto wrap = [&](const std::string& sequence) {
        out += setup_.throughTmux ? tmuxPassthrough(sequence) : sequence;
    };
    // Start over when the screen is not known to be ours, when the scale changed, or when enough
    // kitty images have piled up. Emptying shownPixels_ makes the comparison below see the whole
    // frame as new.
    if (!shownValid_ || fit.numerator != fit_.numerator || fit.denominator != fit_.denominator ||
        (kitty && kittyImages_ >= kittyImagesKept)) {
        out += "\x1b[0m\x1b[2J";
        if (kitty) {
            std::string clear;
            appendKittyDelete(clear, 0);
            wrap(clear);
            kittyImages_ = 0;
        }
        shownPixels_ = ShownFrame{};
        // deliver uses this scale to bring mouse positions back to the mode's pixels.
        fit_ = fit;
    }
    // Without the cell size an image can only be placed at the top left
    // corner, so the whole frame goes each time.
    std::vector<PixelRect> rects;
    if (cellWidth_ > 0 && cellHeight_ > 0) {
        rects = changedRects(shownPixels_, frame, cellWidth_, cellHeight_);
    } else if (shownPixels_.pixels != frame.pixels || shownPixels_.width != frame.width) {
        rects.push_back({0, 0, frame.width, frame.height});
    }
    for (const PixelRect& r : rects) {
        if (r.empty()) continue;
        // With an unknown cell size the one rectangle starts at 0, 0, so dividing by 1 still gives
        // the top left corner. With cells of 8 x 16, a rectangle at x 80, y 32 goes to column 10,
        // row 2.
        const int cw = cellWidth_ > 0 ? cellWidth_ : 1, ch = cellHeight_ > 0 ? cellHeight_ : 1;
        moveCursor(out, r.y / ch, r.x / cw);
        std::string image;
        if (kitty) {
            appendKittyImage(image, frame, r, nextKittyId_++);
            // Ids start again at 1, so they stay positive and within the limit.
            if (nextKittyId_ > 0x7FFFFF) nextKittyId_ = 1;
            ++kittyImages_;
        } else {
            appendSixel(image, frame, r);
        }
        wrap(image);
    }
    send(out);
    shownPixels_ = std::move(frame);
    shownValid_ = true;
}

// Returns true when events were delivered or the size changed. False means nothing came or, with
// closeRequested set, that the terminal is gone.
bool TerminalScreen::pollInput(InputDevices& devices, int milliseconds) {
    if (!open_) return false;
    if (sizeChanged) {
        // Cleared before the size is read: a further resize during these steps sets it again and
        // is handled on the next call.
        sizeChanged = 0;
        char drain[64];
        while (wakePipe[0] >= 0 && ::read(wakePipe[0], drain, sizeof drain) > 0) {
        }
        readSize();
        shownValid_ = false;
        room(devices.roomWidth, devices.roomHeight);
        devices.roomChanged = true;
        return true;
    }
    if (devices.roomWidth == 0) room(devices.roomWidth, devices.roomHeight);
    // A held-back Esc shortens the wait. With polls of 10 ms the quiet time adds up to 10, 20,
    // then 30, which passes 25 and flushes the Esc as a key.
    const int wait =
        decoder_.holdingBack() ? std::min(milliseconds, escapeMilliseconds) : milliseconds;
    pollfd fds[2] = {
        {in_,         POLLIN, 0},
        {wakePipe[0], POLLIN, 0}
    };
    const int ready = ::poll(fds, wakePipe[0] >= 0 ? 2 : 1, wait);
    if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
        char buffer[4096];
        const ssize_t n = ::read(in_, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            devices.closeRequested = true;
            return false;
        }
        if (n > 0) {
            decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
            decoder_.decode();
            // New bytes start the quiet time again, so a sequence arriving in slow pieces is not
            // cut up.
            escapeWaitMilliseconds_ = 0;
        }
    } else if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        devices.closeRequested = true;
        return false;
    } else if (ready == 0 && decoder_.holdingBack()) {
        escapeWaitMilliseconds_ += wait;
        if (escapeWaitMilliseconds_ >= escapeMilliseconds) {
            decoder_.flushPending();
            escapeWaitMilliseconds_ = 0;
        }
    }
    // Asked before deliver empties the queue. Keys typed during the probe already wait there, so
    // they can arrive though nothing was read just now.
    const bool any = !decoder_.events.empty();
    deliver(devices);
    return any;
}

void TerminalScreen::deliver(InputDevices& devices) {
    while (!decoder_.events.empty()) {
        const TerminalKeyEvent e = decoder_.events.front();
        decoder_.events.pop_front();
        if (e.kind == TerminalKeyEvent::Kind::key) {
            if (e.extended)
                pushExtendedKey(devices.keyboard, e.code);
            else
                pushKey(devices.keyboard, e.code);
            // The terminal tells of Alt only with its key: the chord counts
            // as Alt held until the next poll.
            if (e.alt) devices.keyboard.shiftFlags |= shiftAlt;
            continue;
        }
        mouseSeen_ = true;
        int x = 0, y = 0;
        if (setup_.form == TerminalForm::text) {
            // A report names a cell, so its centre is used: column 3 with cells 8 wide gives x =
            // 28.
            const int w = modeCellWidth_, h = modeCellHeight_;
            x = e.column * w + w / 2;
            y = screenRowOf(e.row, shownText_.rows) * h + h / 2;
        } else {
            const int cw = cellWidth_ > 0 ? cellWidth_ : 8, ch = cellHeight_ > 0 ? cellHeight_ : 16;
            // Undoes the frame's scale: with cells 8 wide at 3/2, column 10 has its centre at 84,
            // which is 56 in the mode's pixels.
            x = (e.column * cw + cw / 2) * fit_.denominator / fit_.numerator;
            y = (e.row * ch + ch / 2) * fit_.denominator / fit_.numerator;
        }
        const int held = devices.mouse.buttons;
        // The position goes in before the buttons, so a press counts at its own place. The buttons
        // are passed as differences: held 1 and reported 3 means 2 pressed and nothing released.
        mouseFeedMove(devices.mouse, x, y);
        mouseFeedButtons(devices.mouse, e.buttons & ~held, held & ~e.buttons);
    }
}

// Alt from the previous poll is dropped first, since the terminal sends no key release. The
// picture is brought up to date before the wait for input.
template <>
PollResult TerminalGraphicsSource::poll(InputDevices& devices) {
    devices.keyboard.shiftFlags &= ~shiftAlt;
    screen_.present(picture_, devices.mouse);
    const bool came = screen_.pollInput(devices, pollMilliseconds);
    if (devices.closeRequested) return PollResult::exhausted;
    return came || devices.roomChanged ? PollResult::delivered : PollResult::nothing;
}

// Takes in waiting input without drawing or waiting, and leaves an Alt set by an earlier chord in
// place.
template <>
void TerminalGraphicsSource::pump(InputDevices& devices) {
    (void)screen_.pollInput(devices, 0);
}

template <>
PollResult TerminalPresentedSource::poll(InputDevices& devices) {
    screen_.present(picture_, devices.mouse);
    // The terminal's own keys give way to the script; its answers and a
    // resize are still taken in.
    InputDevices ignored;
    (void)screen_.pollInput(ignored, 0);
    // Of what the terminal sent, the new room alone is passed on to the script's devices.
    if (ignored.roomChanged) {
        devices.roomWidth = ignored.roomWidth;
        devices.roomHeight = ignored.roomHeight;
        devices.roomChanged = true;
    }
    return script_.poll(devices);
}

}  // namespace platform
