// The curses presenter on a pseudo-terminal described as xterm-256color: what
// it sends for a redraw, and the bytes an xterm sends for each key, decoded.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/input/key_codes.h"
#include "platform/textpage/curses_presenter.h"

namespace platform {
namespace {

// A terminal whose screen side is read all the time, as a terminal would,
// so that curses never blocks on a full buffer.
struct PseudoTerminal {
    // The test plays the terminal on `master`, while the presenter works on `slave` as its
    // terminal.
    int master = -1, slave = -1;
    std::FILE* input = nullptr;
    // Guards `received`, which both the reader thread and drain append to.
    std::mutex lock;
    std::string received;
    std::atomic<bool> stop{false};
    std::thread reader;

    PseudoTerminal(int columns, int rows, const char* term = "xterm-256color") {
        // The size is set when the pair is opened, so openCurses finds it through its ioctl.
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        // The stream gets its own duplicate, so that closing it and closing `slave` in the
        // destructor release two separate descriptors.
        input = ::fdopen(::dup(slave), "r");
        ::setenv("TERM", term, 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        reader = std::thread([this] {
            while (!stop) {
                // The 10 ms limit lets the thread notice `stop` soon after it is set. The lock is
                // taken after the poll, so drain is not held up by that wait.
                pollfd fd{master, POLLIN, 0};
                ::poll(&fd, 1, 10);
                const std::lock_guard<std::mutex> hold(lock);
                readAvailable();
            }
        });
    }
    ~PseudoTerminal() {
        // The thread must have ended before the descriptors close, or it would go on reading from
        // a closed one.
        stop = true;
        reader.join();
        std::fclose(input);
        ::close(slave);
        ::close(master);
    }
    // The thread holds `this`, so a copy would leave it working on the first object.
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The caller must hold `lock`. The master does not block, so the loop ends when a read finds
    // nothing more.
    void readAvailable() {
        char buffer[4096];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) {
            received.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // Everything the program has written so far: once a present returns,
    // its bytes are all in the terminal's buffer or already read.
    std::string drain() {
        // It reads for itself because the thread may not yet have fetched the latest bytes.
        // Emptying `received` makes each result cover what came since the previous drain.
        const std::lock_guard<std::mutex> hold(lock);
        readAvailable();
        return std::exchange(received, {});
    }

    void type(std::string_view bytes) const {
        // A fatal assertion returns from the function at once, which is why this one returns void.
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
};

TEST(CursesPresenter, SendsOnlyWhatChanged) {
    PseudoTerminal pty(80, 25);
    CursesPresenter p;
    std::string message;
    ASSERT_TRUE(openCurses(p, message, pty.input, pty.slave)) << message;
    TextPage page;
    for (int r = 0; r < textRows; ++r) {
        for (int c = 0; c < textColumns; ++c) {
            // Neighbouring cells along a row differ in attribute, so nearly each one needs a
            // colour change: the costly case for a redraw.
            setCell(page, r, c, static_cast<std::uint8_t>('A' + (r + c) % 26),
                    static_cast<std::uint8_t>((r * 16 + c) & 0xff));
        }
    }
    // Discards what openCurses sent, so that `full` measures the redraw alone.
    pty.drain();
    present(p, page);
    const std::size_t full = pty.drain().size();
    // No cell changes here, so the present that follows has just the cursor to move.
    setCursorPosition(page, 10, 40);
    present(p, page);
    const std::size_t cursorMove = pty.drain().size();
    setCell(page, 12, 12, 0xdb, 0x1e);
    present(p, page);
    const std::string cell = pty.drain();
    // Nothing has changed since the last present, which takes its early return and writes no
    // bytes.
    present(p, page);
    const std::size_t nothing = pty.drain().size();
    // A screen of text in one colour, as the grid mostly is.
    for (int r = 0; r < textRows; ++r) {
        for (int c = 0; c < textColumns; ++c) {
            setCell(page, r, c, static_cast<std::uint8_t>('a' + (r * 7 + c) % 26), 0x07);
        }
    }
    present(p, page);
    const std::size_t plain = pty.drain().size();
    closeCurses(p);

    std::printf(
        "bytes sent: full redraw %zu (every cell its own colour), %zu (one colour), "
        "cursor move %zu, one cell %zu, nothing new %zu\n",
        full, plain, cursorMove, cell.size(), nothing);
    // An 80 by 25 screen has 2000 cells, and each takes at least a byte besides the colour
    // changes.
    EXPECT_GT(full, 2000u);
    EXPECT_LE(cursorMove, 12u);
    EXPECT_LE(cell.size(), 80u);
    // Byte 0xdb is U+2588 in code page 437, which is e2 96 88 in UTF-8.
    EXPECT_NE(cell.find("\xe2\x96\x88"), std::string::npos) << "the full block as UTF-8";
    EXPECT_EQ(nothing, 0u);
}

TEST(CursesPresenter, XtermKeysBecomeDosCodes) {
    PseudoTerminal pty(80, 25);
    CursesPresenter p;
    std::string message;
    ASSERT_TRUE(openCurses(p, message, pty.input, pty.slave)) << message;
    struct Case {
        const char* name;
        std::string_view bytes;
        bool extended;
        int code;
    };
    // The Alt literals are split in two because a hex escape takes in all the hex digits after it:
    // "\x1bf" would be one escape. Alt-[ sends the start of many longer sequences, so it is
    // recognised once the Esc delay has passed with nothing more.
    const Case cases[] = {
        {"F1",             "\x1bOP",     true,  59  },
        {"F10",            "\x1b[21~",   true,  68  },
        {"Shift-F1",       "\x1b[1;2P",  true,  84  },
        {"Shift-F10",      "\x1b[21;2~", true,  93  },
        {"Up",             "\x1bOA",     true,  72  },
        {"Home",           "\x1bOH",     true,  71  },
        {"End",            "\x1bOF",     true,  79  },
        {"Home from tmux", "\x1b[1~",    true,  71  },
        {"End from tmux",  "\x1b[4~",    true,  79  },
        {"PgUp",           "\x1b[5~",    true,  73  },
        {"PgDn",           "\x1b[6~",    true,  81  },
        {"Ins",            "\x1b[2~",    true,  82  },
        {"Del",            "\x1b[3~",    true,  83  },
        {"Ctrl-PgUp",      "\x1b[5;5~",  true,  132 },
        {"Ctrl-PgDn",      "\x1b[6;5~",  true,  118 },
        {"Ctrl-Home",      "\x1b[1;5H",  true,  119 },
        {"Ctrl-End",       "\x1b[1;5F",  true,  117 },
        {"Ctrl-Left",      "\x1b[1;5D",  true,  115 },
        {"Ctrl-Right",     "\x1b[1;5C",  true,  116 },
        {"Shift-Tab",      "\x1b[Z",     true,  15  },
        {"Alt-f",
         "\x1b"
         "f",                            true,  33  },
        {"Alt-9",
         "\x1b"
         "9",                            true,  128 },
        {"Alt-[",          "\x1b[",      true,  26  },
        {"Alt-]",          "\x1b]",      true,  27  },
        {"Esc alone",      "\x1b",       false, 27  },
        {"Enter",          "\r",         false, 13  },
        {"Backspace",      "\x7f",       false, 8   },
        {"Ctrl-A",         "\x01",       false, 1   },
        {"e acute",        "\xc3\xa9",   false, 0x82},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole sequence is written at once, so its bytes are there well within the Esc delay.
        pty.type(c.bytes);
        TerminalEvent e = readTerminal(p, 1000000);
        ASSERT_EQ(e.kind, TerminalEvent::Kind::key);
        EXPECT_EQ(e.key.extended, c.extended);
        EXPECT_EQ(e.key.code, c.code);
        // With no wait, this catches a sequence that was split and left a stray key behind.
        EXPECT_EQ(readTerminal(p, 0).kind, TerminalEvent::Kind::none) << "one key, nothing more";
    }
    // Esc followed by a key that is no Alt chord is both keys.
    pty.type("\x1b.");
    // One read queues both keys, so the second call finds "." in `pending` and needs no wait.
    EXPECT_EQ(readTerminal(p, 1000000).key.code, 27);
    EXPECT_EQ(readTerminal(p, 0).key.code, '.');
    closeCurses(p);
}

TEST(CursesPresenter, ModifiedKeysArriveUnderADescriptionWithoutThem) {
    // The sequences below must decode under this description too, whether it names them itself or
    // addCommonSequences supplies them.
    PseudoTerminal pty(80, 25, "screen-256color");
    CursesPresenter p;
    std::string message;
    ASSERT_TRUE(openCurses(p, message, pty.input, pty.slave)) << message;
    const std::pair<std::string_view, int> cases[] = {
        {"\x1b[5;5~",  132},
        {"\x1b[1;5D",  115},
        {"\x1b[1;2P",  84 },
        {"\x1b[21;2~", 93 },
        {"\x1b[1~",    71 },
        {"\x1b[4~",    79 },
    };
    for (const auto& [bytes, scan] : cases) {
        SCOPED_TRACE(scan);
        pty.type(bytes);
        const TerminalEvent e = readTerminal(p, 1000000);
        EXPECT_TRUE(e.key.extended);
        EXPECT_EQ(e.key.code, scan);
    }
    closeCurses(p);
}

TEST(CursesPresenter, MouseReportsArePixelsOf8By8Cells) {
    PseudoTerminal pty(80, 25);
    CursesPresenter p;
    std::string message;
    ASSERT_TRUE(openCurses(p, message, pty.input, pty.slave)) << message;
    // The report counts from 1, so 11;6 is column 10, row 5, and at 8 pixels a cell that is x =
    // 80, y = 40. A final "M" is a press and "m" a release.
    pty.type("\x1b[<0;11;6M");  // left press at column 10, row 5
    TerminalEvent e = readTerminal(p, 1000000);
    ASSERT_EQ(e.kind, TerminalEvent::Kind::mouse);
    EXPECT_EQ(e.x, 80);
    EXPECT_EQ(e.y, 40);
    EXPECT_EQ(e.buttons, 1);
    pty.type("\x1b[<0;11;6m");
    e = readTerminal(p, 1000000);
    ASSERT_EQ(e.kind, TerminalEvent::Kind::mouse);
    // The buttons are those held after the report, so a release of the one held button leaves 0.
    EXPECT_EQ(e.buttons, 0);
    closeCurses(p);
}

TEST(CursesPresenter, AChildGetsTheTerminalAsItWasAndThePageComesBackWhole) {
    PseudoTerminal pty(80, 25);
    CursesPresenter p;
    std::string message;
    ASSERT_TRUE(openCurses(p, message, pty.input, pty.slave)) << message;
    TextPage page;
    // One attribute along the row lets the 80 letters go out unbroken by colour changes, which the
    // search for them at the end needs.
    for (int c = 0; c < textColumns; ++c) setCell(page, 5, c, 'x', 0x1f);
    present(p, page);
    termios modes{};
    // Modes belong to the terminal, not to a descriptor, so reading them through `slave` shows
    // what the presenter set.
    ASSERT_EQ(::tcgetattr(pty.slave, &modes), 0);
    EXPECT_EQ(modes.c_lflag & (ECHO | ICANON), 0u) << "raw while the page is up";

    suspendCurses(p);
    ASSERT_EQ(::tcgetattr(pty.slave, &modes), 0);
    EXPECT_EQ(modes.c_lflag & (ECHO | ICANON), static_cast<tcflag_t>(ECHO | ICANON))
        << "the child gets a cooked terminal";
    // Drops what was sent up to the suspension, so the letters found below can come just from the
    // second present.
    pty.drain();
    resumeCurses(p);
    // The page is the same as before; it is sent again because resumeCurses marked the shown copy
    // invalid.
    present(p, page);
    ASSERT_EQ(::tcgetattr(pty.slave, &modes), 0);
    EXPECT_EQ(modes.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_NE(pty.drain().find(std::string(80, 'x')), std::string::npos)
        << "the whole page is sent again";
    closeCurses(p);
}

TEST(CursesPresenter, ATerminalTooSmallIsRefusedAndLeftAlone) {
    struct Case {
        int columns, rows;
        std::string remedy;
    };
    // The first two fail on width alone, the second at the least allowed height, and the last on
    // height alone, one row short.
    const Case cases[] = {
        {70, 25, "ENLARGE THE WINDOW TO AT LEAST 80 COLUMNS BY 24 ROWS"},
        {70, 24, "ENLARGE THE WINDOW TO AT LEAST 80 COLUMNS BY 24 ROWS"},
        {80, 23, "ENLARGE THE WINDOW TO AT LEAST 80 COLUMNS BY 24 ROWS"},
    };
    for (const auto& c : cases) {
        const std::string size = std::to_string(c.columns) + " x " + std::to_string(c.rows);
        SCOPED_TRACE(size);
        PseudoTerminal pty(c.columns, c.rows);
        CursesPresenter p;
        std::string message;
        // The size read by the ioctl settles this before newterm runs, which is why the drain
        // below finds no output.
        EXPECT_FALSE(openCurses(p, message, pty.input, pty.slave));
        EXPECT_EQ(message, "THE TERMINAL IS " + size +
                               ": AT LEAST 80 COLUMNS BY 24 ROWS ARE NEEDED\n" + c.remedy);
        EXPECT_EQ(pty.drain(), "") << "nothing was sent to the terminal";
    }
}

}  // namespace
}  // namespace platform
