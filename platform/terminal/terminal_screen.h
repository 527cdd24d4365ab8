#pragma once
// The graphics screen in the terminal the program runs in: the same frame
// the window shows, sent as sixel images or kitty graphics where the
// terminal draws them and as text cells where it does not; after the first
// frame only what changed is sent. Keys and mouse reports from the
// terminal feed the keyboard and the mouse driver.
//
// The terminal is put back as it was (its modes, the main screen, the
// cursor) by `close`, at exit, and on SIGINT, SIGTERM, SIGHUP and SIGQUIT.

#include <termios.h>

#include <cstdint>
#include <string>

#include "platform/graphics/graphics.h"
#include "platform/input/input.h"
#include "platform/input/screen_sources.h"
#include "platform/terminal/shown_frame.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_probe.h"
#include "platform/terminal/text_frame.h"

namespace platform {

// Whether `fd` is a terminal that can show the screen: a terminal device
// whose TERM is set and not "dumb".
bool usableTerminal(int inFd, int outFd);

class TerminalScreen {
public:
    TerminalScreen() = default;
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;
    ~TerminalScreen();

    // Takes the terminal: raw mode, asks it which form it can show (or
    // takes `choice`), then the alternate screen. False with `error` set
    // when the terminal cannot be used.
    [[nodiscard]] bool open(int inFd, int outFd, GraphicsChoice choice, std::string& error);
    void close();
    // The terminal as it was while another program runs on it, then taken
    // again with everything sent anew.
    void suspend();
    void resume();
    const TerminalSetup& setup() const { return setup_; }

    // The room the screen has, in pixels, for a mode of the terminal's own
    // size: the cells times the cell size (8 x 8 a cell in the text form),
    // less one row of cells for the pixel forms, whose image must not
    // reach the last row (a terminal scrolls when an image touches it).
    void room(int& width, int& height) const;

    // Sends what changed since the last present.
    void present(const Graphics& g, const MouseDriver& mouse);
    // Waits up to `milliseconds` for input and hands what came to the
    // devices; false when nothing came.
    bool pollInput(InputDevices& devices, int milliseconds);

    std::uint64_t bytesSent() const { return bytesSent_; }
    std::uint64_t presentCount() const { return presents_; }

private:
    void send(const std::string& bytes);
    void readSize();
    void presentText(const Graphics& g, const MouseDriver& mouse);
    void presentPixels(const Graphics& g, const MouseDriver& mouse);
    void deliver(InputDevices& devices);
    int terminalRowOf(int screenRow, int screenRows) const;
    int screenRowOf(int terminalRow, int screenRows) const;

    int in_ = -1, out_ = -1;
    bool open_ = false;
    bool suspended_ = false;  // handed to another program for a while
    TerminalSetup setup_;
    termios raw_{};
    std::string leave_;  // what puts the terminal back
    TerminalInputDecoder decoder_;
    int columns_ = 80, rows_ = 24;
    int cellWidth_ = 0, cellHeight_ = 0;  // pixels; 0 when the terminal did not say
    bool trueColour_ = false;
    bool shownValid_ = false;
    std::uint64_t shownChanges_ = ~std::uint64_t{0};
    int shownPointer_[3] = {-1, -1, 0};
    ShownFrame shownPixels_;
    FrameFit fit_;
    TextFrame shownText_;
    int modeCellWidth_ = 8, modeCellHeight_ = 8;  // the text cell of the mode shown
    GlyphIndex glyphs_;
    int kittyImages_ = 0;
    int nextKittyId_ = 1;
    bool mouseSeen_ = false;  // the arrow is drawn once the terminal sent a mouse report
    std::uint64_t bytesSent_ = 0;
    std::uint64_t presents_ = 0;
    long escapeWaitMilliseconds_ = 0;
};

// Input from the terminal; each poll presents, then waits a moment.
using TerminalGraphicsSource = ScreenSource<TerminalScreen, const Graphics>;
template <>
PollResult TerminalGraphicsSource::poll(InputDevices& devices);
template <>
void TerminalGraphicsSource::pump(InputDevices& devices);

// Another source (a key script) with the screen kept shown in the terminal.
using TerminalPresentedSource = ScreenScriptSource<TerminalScreen, const Graphics>;
template <>
PollResult TerminalPresentedSource::poll(InputDevices& devices);

}  // namespace platform
