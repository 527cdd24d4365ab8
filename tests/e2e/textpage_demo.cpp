// A small program for the real-terminal tests of the text page: it puts known
// cells, a box and every colour on the page, then logs every key it reads as
// DOS codes ("0 <scan>" for an extended key) until Ctrl-X.

#include <cstdio>
#include <string>

#include "platform/input/input.h"
#include "platform/textpage/curses_presenter.h"
#include "platform/textpage/terminal_source.h"
#include "platform/textpage/text_page.h"

namespace {

void put(platform::TextPage& page, int row, int col, const std::string& text, int attr) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        platform::setCell(page, row, col + static_cast<int>(i), static_cast<std::uint8_t>(text[i]),
                          static_cast<std::uint8_t>(attr));
    }
}

void drawDemo(platform::TextPage& page) {
    put(page, 0, 0, "TEXTPAGE DEMO", 0x1f);
    // A frame of 4 rows by 20 columns at (2, 2).
    put(page, 2, 2, "\xda" + std::string(18, '\xc4') + "\xbf", 0x1e);
    put(page, 3, 2, "\xb3" + std::string(18, ' ') + "\xb3", 0x1e);
    put(page, 4, 2, "\xb3" + std::string(18, ' ') + "\xb3", 0x1e);
    put(page, 5, 2, "\xc0" + std::string(18, '\xc4') + "\xd9", 0x1e);
    put(page, 3, 4, "BOXED", 0x1e);
    // Row 8: the sixteen foregrounds on black; row 9: the sixteen
    // backgrounds (bit 7 bright) under white.
    for (int c = 0; c < 16; ++c) {
        platform::setCell(page, 8, c, static_cast<std::uint8_t>('A' + c),
                          static_cast<std::uint8_t>(c));
        platform::setCell(page, 9, c, static_cast<std::uint8_t>('a' + c),
                          static_cast<std::uint8_t>(c << 4 | 0x0f));
    }
    put(page, 10, 0, "\x01\x03\xb0\xdb\xe0\xf8\xfb\x82", 0x07);
    put(page, 24, 79, "Z", 0x4e);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: textpage_demo LOGFILE\n");
        return 2;
    }
    std::FILE* log = std::fopen(argv[1], "w");
    if (log == nullptr) return 2;
    platform::CursesPresenter presenter;
    std::string message;
    if (!platform::openCurses(presenter, message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        std::fclose(log);
        return -1;
    }
    platform::TextPage page;
    drawDemo(page);
    platform::setCursorPosition(page, 3, 10);
    put(page, 1, 0, "READY", 0x07);
    present(presenter, page);
    std::fprintf(log, "READY\n");
    std::fflush(log);

    platform::TerminalSource source(presenter, page);
    platform::Input input;
    input.source = &source;
    for (;;) {
        const int key = platform::readKeyByte(input);
        if (key == platform::noKey || key == 24) break;
        if (key == 0) {
            std::fprintf(log, "0 %d\n", platform::readKeyByte(input));
        } else {
            std::fprintf(log, "%d\n", key);
        }
        std::fflush(log);
    }
    std::fprintf(log, "END\n");
    std::fclose(log);
    platform::closeCurses(presenter);
    return 0;
}
