/*
 * Tests the terminal side of the screen: input decoding, image encoding, the text form, and the
 * probe that picks a form. The input tests feed bytes to a decoder and compare the events, written
 * out as a string by one helper, with the expected keys. The image tests send a frame and then its
 * changes to a fake terminal, and compare the pixels it ends up with. The text test draws with the
 * graphics calls and checks single cells. The probe test runs against a pseudo-terminal whose
 * other end is played by a thread, so its outcome depends on replies, silence and time limits.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/input/key_codes.h"
#include "platform/terminal/fake_terminal.h"
#include "platform/terminal/image_protocols.h"
#include "platform/terminal/shown_frame.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_probe.h"
#include "platform/terminal/text_frame.h"

namespace platform {
namespace {

// Writes the waiting events as one string and empties the queue, so a second call shows only what
// was decoded since. Extended keys become their code in angle brackets, with an A in front when
// Alt was held; mouse reports become <Mcolumn,row:buttons>; other keys are the raw byte.
std::string keysOf(TerminalInputDecoder& d) {
    std::string out;
    for (const TerminalKeyEvent& e : d.events) {
        if (e.kind == TerminalKeyEvent::Kind::mouse) {
            out += "<M" + std::to_string(e.column) + "," + std::to_string(e.row) + ":" +
                   std::to_string(e.buttons) + ">";
        } else if (e.extended) {
            out += "<" + std::string(e.alt ? "A" : "") + std::to_string(e.code) + ">";
        } else {
            out += static_cast<char>(e.code);
        }
    }
    d.events.clear();
    return out;
}

TEST(TerminalInput, KeysOfTheCommonTerminalsReadAsTheirDosCodes) {
    struct Case {
        const char* bytes;
        const char* keys;
    };
    // Mouse reports count from 1 and events from 0, so 11;6 is read as 10,5; a final m instead of
    // M is the release, which leaves buttons 0. The Alt cases are split into several literals
    // because a hex escape takes in every hex digit after it: written together, \x1b and 9 would
    // be one number.
    const Case cases[] = {
        {"ab\r",                                    "ab\r"                   },
        {"\x7f",                                    "\b"                     },
        {"\x1b[A\x1b[B\x1b[C\x1b[D",                "<72><80><77><75>"       },
        {"\x1bOA\x1bOD",                            "<72><75>"               },
        {"\x1b[1;5D\x1b[1;5C",                      "<115><116>"             },
        {"\x1bOd\x1bOc",                            "<115><116>"             },
        {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH",        "<71><79><71><79><71>"   },
        {"\x1b[1;5H\x1b[1;5F",                      "<119><117>"             },
        {"\x1b[5~\x1b[6~\x1b[5;5~\x1b[6;5~\x1b[5^", "<73><81><132><118><132>"},
        {"\x1b[2~\x1b[3~",                          "<82><83>"               },
        {"\x1bOP\x1bOS\x1b[15~\x1b[21~",            "<59><62><63><68>"       },
        {"\x1b[[A\x1b[[E",                          "<59><63>"               },
        {"\x1b[1;2P\x1b[1;2S\x1b[20;2~\x1b[21;2~",  "<84><87><92><93>"       },
        {"\x1b[33~\x1b[34~",                        "<92><93>"               },
        {"\x1b"
         "m\x1b"
         "x\x1b"
         "9\x1b"
         "0",                              "<A50><A45><A128><A129>" },
        {"\x1b\x1b[A",                              "<A72>"                  },
        {"\x1b[<0;11;6M\x1b[<0;11;6m",              "<M10,5:1><M10,5:0>"     },
        {"\x1b[<2;1;1M",                            "<M0,0:2>"               },
        {"\xc3\xa9",                                "\x82"                   }, // é, code page 437 byte 130
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        TerminalInputDecoder d;
        d.feed(c.bytes);
        d.decode();
        // Releases what decode keeps waiting because more bytes might still complete it.
        d.flushPending();
        EXPECT_EQ(keysOf(d), c.keys);
    }
}

TEST(TerminalInput, AnswersAreTakenOutAndKeysAroundThemKeptInOrder) {
    TerminalInputDecoder d;
    // Keys typed before, between and after the answers, one answer split
    // across two reads.
    d.feed("m\x1bP>|tmux 3.3a\x1b\\x\x1b_Gi=31;OK\x1b\\1\x1b[6;16;8t\x1b[4;");
    d.decode();
    // The input so far ends in the middle of a size report, "\x1b[4;", which must be neither
    // dropped nor taken for typed keys.
    EXPECT_TRUE(d.holdingBack());
    // Completes the report as 4;384;640, height before width. The lone escape at the end could be
    // the Esc key or the start of a sequence, so it stays out of the keys below until flushPending
    // decides for the key.
    d.feed("384;640t\x1b[?62;4;22c\x1b");
    d.decode();
    EXPECT_EQ(keysOf(d), "mx1");
    d.flushPending();
    EXPECT_EQ(keysOf(d), "\x1b");
    EXPECT_EQ(d.answers.version, "tmux 3.3a");
    EXPECT_TRUE(d.answers.insideTmux());
    EXPECT_TRUE(d.answers.kittyAnswered);
    // The 4 among the device attributes 62;4;22 stands for sixel; the refusing terminal below
    // sends 1;2 and so has none.
    EXPECT_TRUE(d.answers.sixel());
    EXPECT_EQ(d.answers.cellWidth, 8);
    EXPECT_EQ(d.answers.cellHeight, 16);
    EXPECT_EQ(d.answers.pixelWidth, 640);
    EXPECT_EQ(d.answers.pixelHeight, 384);
    // A terminal that says no to the kitty query has not answered OK.
    TerminalInputDecoder no;
    no.feed("\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?1;2c");
    no.decode();
    EXPECT_FALSE(no.answers.kittyAnswered);
    EXPECT_FALSE(no.answers.sixel());
    EXPECT_TRUE(no.answers.deviceAttributes);
    EXPECT_EQ(keysOf(no), "");
}

// A frame of scattered colours, then another with a few changes.
ShownFrame frameWith(int w, int h, unsigned seed) {
    ShownFrame f;
    f.width = w;
    f.height = h;
    f.pixels.resize(static_cast<std::size_t>(w) * h);
    // Sets about one pixel in five, and the term with i / 13 shifts the pattern every 13 pixels.
    // With seed 3, pixels 0, 5 and 10 are set first, to 3, 4 and 6, then 16 and 21. Values stay
    // below 18, the number of colours filled in below.
    for (std::size_t i = 0; i < f.pixels.size(); ++i)
        f.pixels[i] =
            static_cast<std::uint8_t>((i * 7 + i / 13 * seed) % 5 == 0 ? (i / 3 + seed) % 18 : 0);
    // The 18 colours all differ, so a painted colour can be traced back to a single index.
    for (int i = 0; i < 18; ++i) f.rgb[i] = 0x010203u * static_cast<unsigned>(i * 13 + 1);
    return f;
}

TEST(ImageProtocols, SixelAndKittyImagesDecodeToTheFramePixelForPixelAfterChanges) {
    for (bool kitty : {false, true}) {
        SCOPED_TRACE(kitty ? "kitty" : "sixel");
        const int cw = 8, ch = 16;
        ShownFrame first = frameWith(160, 100, 3);
        ShownFrame second = first;
        // Three separate changes: part of a row, a whole column and the very last pixel. The last
        // lies in the seventh row of cells, of which the frame fills only 4 pixel rows (100 = 6 *
        // 16 + 4).
        for (int x = 20; x < 90; ++x) second.pixels[static_cast<std::size_t>(37) * 160 + x] = 9;
        for (int y = 0; y < 100; ++y) second.pixels[static_cast<std::size_t>(y) * 160 + 150] = 17;
        second.pixels[99 * 160 + 159] = 1;
        // 24 by 7 cells are 192 x 112 pixels, larger than the frame on both sides, so painting
        // beyond it would show.
        testing::FakeTerminal t(24, 7, cw, ch);
        t.rgb = first.rgb;
        std::string out;
        int id = 1;
        auto send = [&](const ShownFrame& before, const ShownFrame& after) {
            for (const PixelRect& r : changedRects(before, after, cw, ch)) {
                // Cursor positions are whole cells counted from 1, so the rectangles have to start
                // on cell corners: one at x 144, y 32 goes to row 3, column 19.
                out += "\x1b[" + std::to_string(r.y / ch + 1) + ";" + std::to_string(r.x / cw + 1) +
                       "H";
                // Each kitty piece takes a new id, since sending an id again replaces the earlier
                // image, which may still be part of the picture.
                if (kitty)
                    appendKittyImage(out, after, r, id++);
                else
                    appendSixel(out, after, r);
            }
        };
        // Against an empty frame everything counts as changed, so this sends the full picture that
        // the next call builds on.
        send(ShownFrame{}, first);
        send(first, second);
        t.read(out);
        EXPECT_GT(t.images, 2);  // the second frame went as pieces, not whole
        int wrong = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 160; ++x) wrong += t.pixel(x, y) != second.at(x, y);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(t.pixel(160, 0), -1);  // nothing painted past the frame
    }
}

// Covers each remainder of the length by three: one byte over gives two padding signs, two bytes
// over give one, and none gives no padding.
TEST(ImageProtocols, Base64IsStandard) {
    EXPECT_EQ(base64(""), "");
    EXPECT_EQ(base64("f"), "Zg==");
    EXPECT_EQ(base64("fo"), "Zm8=");
    EXPECT_EQ(base64("foobar"), "Zm9vYmFy");
}

TEST(TextFrame, GlyphsBecomeTheirCharactersAndStraightLinesBoxCharacters) {
    Graphics g;
    setVideoMode(g, VideoMode::vga);
    setTextWindow(g, 3, 5, 3, 40);
    setTextColour(g, 14);
    outText(g, "Lumenia alba");
    // A branch: down from (9, 60) to (9, 100), then right to (40, 100).
    setLineColour(g, 7);
    moveTo(g, 12, 60);
    lineTo(g, 12, 100);
    lineTo(g, 30, 100);
    // A hashmark on it: braille.
    setLineColour(g, 4);
    rectangle(g, Fill::filled, 26, 96, 26, 104);
    GlyphIndex glyphs;
    TextFrame f;
    buildTextFrame(g, nullptr, glyphs, f);
    EXPECT_EQ(f.columns, 80);
    EXPECT_EQ(f.rows, 25);
    const std::string text = textOf(f);
    // The window starts at column 5, so four blanks come first; textOf strips blanks only at the
    // end of a line.
    EXPECT_NE(text.find("    Lumenia alba"), std::string::npos) << text;
    EXPECT_EQ(f.at(2, 4).colour, 14);
    EXPECT_EQ(f.at(3, 1).ch, U'\u2577');  // the vertical line from row 4 down
    EXPECT_EQ(f.at(4, 1).ch, U'\u2502');  // through row 5
    // The row of the line has pixels from x 12 to 15 in this cell, enough for a horizontal line.
    // It starts at the stroke and reaches only the right edge, while the stroke reaches only the
    // top: up and right.
    EXPECT_EQ(f.at(5, 1).ch, U'\u2514');  // its corner, the line going on to the right
    EXPECT_EQ(f.at(5, 2).ch, U'\u2500');
    EXPECT_EQ(f.at(5, 3).ch, U'\u253C');  // the hashmark across the branch
    // Outside the fullest row only the hashmark has pixels, 8 of them, so drawingColour picks 4
    // although the branch fills most of that row.
    EXPECT_EQ(f.at(5, 3).colour, 4);      // in the hashmark's colour
    // Two hashmarks in one cell are a double cross.
    rectangle(g, Fill::filled, 36, 96, 36, 104);
    setLineColour(g, 7);
    moveTo(g, 30, 100);
    lineTo(g, 39, 100);
    setLineColour(g, 2);
    // The marks are at columns 1 and 4 of the cell. Were they adjacent, boxOf would join them into
    // one stroke and give a single cross.
    rectangle(g, Fill::filled, 33, 96, 33, 104);
    buildTextFrame(g, nullptr, glyphs, f);
    EXPECT_EQ(f.at(5, 4).ch, U'\u256B');
    // Anything else is braille dots.
    setLineColour(g, 7);
    // The curved outline does not fit straight strokes, so boxOf refuses it. Only the braille
    // range is checked, as the exact dots depend on how the ellipse is drawn.
    ellipse(g, Fill::filled, 48, 130, 54, 136);
    buildTextFrame(g, nullptr, glyphs, f);
    EXPECT_GE(f.at(6, 6).ch, U'\u2800');
    EXPECT_LE(f.at(6, 6).ch, U'\u28FF');
}

// A terminal on the other side of a pseudo-terminal answers the questions
// as told and types keys meanwhile.
struct FakeAnswers {
    const char* what;
    std::string reply;   // to the first round
    std::string second;  // to the second (the kitty query, or through the passthrough)
    TerminalForm form;
    bool throughTmux;
    bool notice;
};

TEST(TerminalProbe, TheFormFollowsTheAnswersAndNoTypedKeyIsLost) {
    const std::string plain = "\x1b[?62;22c";
    const std::string kittyOk = "\x1b_Gi=31;OK\x1b\\";
    const std::string tmux = "\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c";
    // An empty second reply means the thread stays silent in that round. Only tmux without an
    // answer through the passthrough is expected to leave a notice.
    const FakeAnswers cases[] = {
        {"sixel",                      "\x1b[6;20;10t\x1b[?62;4;6c",       "",                                       TerminalForm::sixel, false, false},
        {"kitty",                      plain,                              kittyOk + plain,                          TerminalForm::kitty, false, false},
        {"kitty saying no",            plain,                              "\x1b_Gi=31;ENOTSUPPORTED\x1b\\" + plain, TerminalForm::text,
         false,                                                                                                                                  false},
        {"neither",                    "\x1b[?1;2c",                       "\x1b[?1;2c",                             TerminalForm::text,  false, false},
        {"silence",                    "",                                 "",                                       TerminalForm::text,  false, false},
        {"tmux drawing sixels",        "\x1bP>|tmux 3.4\x1b\\\x1b[?62;4c", "",                                       TerminalForm::sixel, false,
         false                                                                                                                                        },
        {"tmux, passthrough off",      tmux,                               "",                                       TerminalForm::text,  false, true },
        {"tmux, passthrough to kitty", tmux,                               kittyOk + plain,                          TerminalForm::kitty, true,  false},
        {"tmux, passthrough to sixel", tmux,                               "\x1b[?62;4c",                            TerminalForm::sixel, true,  false},
    };
    for (const FakeAnswers& c : cases) {
        SCOPED_TRACE(c.what);
        int master = -1, slave = -1;
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        // Without raw mode the pseudo-terminal would hold the bytes back until a line end and echo
        // them to the thread as if the probe had sent them.
        termios raw{};
        ::tcgetattr(slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        // Filled by the thread and read here only after the join, so it needs no lock.
        std::string asked;
        std::thread terminal([&] {
            // A key typed before the questions come, the answers, a key
            // typed between the rounds, the second round's answers, a key.
            (void)!::write(master, "m", 1);
            char buffer[512];
            // Counts the rounds by their device attributes request, which ends in "[c". It
            // searches everything received so far, so a request split across two reads is still
            // found.
            auto questions = [&] {
                std::size_t n = 0;
                for (std::size_t at = asked.find("[c"); at != std::string::npos;
                     at = asked.find("[c", at + 1))
                    ++n;
                return n;
            };
            auto readUntil = [&](std::size_t wanted) {
                // The time limit lets the thread finish, and the join return, even when the
                // expected round never comes.
                const auto deadline =
                    std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
                while (questions() < wanted && std::chrono::steady_clock::now() < deadline) {
                    pollfd p{master, POLLIN, 0};
                    if (::poll(&p, 1, 20) <= 0) continue;
                    const ssize_t n = ::read(master, buffer, sizeof buffer);
                    if (n > 0) asked.append(buffer, static_cast<std::size_t>(n));
                }
                return questions() >= wanted;
            };
            if (readUntil(1)) (void)!::write(master, c.reply.data(), c.reply.size());
            (void)!::write(master, "s", 1);
            if (!c.second.empty() && readUntil(2))
                (void)!::write(master, c.second.data(), c.second.size());
            (void)!::write(master, "d", 1);
        });
        // The same decoder serves the probe and the reads after it, so keys that arrive among the
        // answers stay in its queue in order.
        TerminalInputDecoder decoder;
        const TerminalSetup setup =
            probeTerminal(slave, slave, decoder, GraphicsChoice::automatic, 300);
        terminal.join();
        // The probe may return before the last key has arrived, so a few short reads collect it.
        for (int i = 0; i < 5; ++i) (void)readInto(slave, decoder, 20);  // the last key
        EXPECT_EQ(setup.form, c.form);
        EXPECT_EQ(setup.throughTmux, c.throughTmux);
        EXPECT_EQ(!setup.notice.empty(), c.notice) << setup.notice;
        EXPECT_EQ(keysOf(decoder), "msd");
        // tmux itself is never sent the kitty query: it would take it for a title.
        if (std::string_view(c.what).starts_with("tmux")) {
            // The passthrough doubles every escape inside it, so a wrapped kitty query has another
            // escape right before its own.
            const std::size_t apc = asked.find("\x1b_G");
            EXPECT_TRUE(apc == std::string::npos || asked.compare(apc - 1, 1, "\x1b") == 0);
        }
        ::close(master);
        ::close(slave);
    }
}

// Starts from a value no accepted word here gives, so a success must really set it. Names are
// matched with their case, and an empty one is refused.
TEST(TerminalProbe, GraphicsOptionValues) {
    GraphicsChoice g = GraphicsChoice::none;
    EXPECT_TRUE(parseGraphicsChoice("auto", g));
    EXPECT_EQ(g, GraphicsChoice::automatic);
    EXPECT_TRUE(parseGraphicsChoice("text", g));
    EXPECT_EQ(g, GraphicsChoice::text);
    EXPECT_FALSE(parseGraphicsChoice("Sixel", g));
    EXPECT_FALSE(parseGraphicsChoice("", g));
}

}  // namespace
}  // namespace platform
