/*
 * Shows one line of text at a time at random places until a key comes or the input is used up. The
 * file stays open across rounds, so next_line carries on where it stopped, and the random draws
 * advance the caller's generator.
 */
#include "nuxa/utils/screen_saver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "nuxa/screen/screen_input.h"

namespace nuxa {

namespace {

// Waits a second or until a key; false when the input is used up.
bool wait_second_or_key(TextScreen& s) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    while (std::chrono::steady_clock::now() < until) {
        if (key_waiting(s)) return true;
        if (platform::inputExhausted(s.input)) return false;
    }
    return true;
}

std::string next_line(std::FILE* f) {
    std::string line;
    // The second round follows the rewind; stopping there gives an empty file an empty line
    // instead of an endless loop.
    for (int round = 0; round < 2; ++round) {
        int c = 0;
        // A line of more than 99 characters is shown in pieces, one per call.
        while (line.size() < 99 && (c = std::fgetc(f)) != EOF && c != '\n')
            line.push_back(static_cast<char>(c));
        if (c != EOF || !line.empty()) break;
        std::rewind(f);  // at the end the text starts again
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

}  // namespace

void screen_saver(TextScreen& s, RandomSource& r, const std::string& textFile) {
    set_cursor(s, 26, 0);
    clear_screen(s);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(textFile.c_str(), "rb"),
                                                      std::fclose);
    int colour = 8;
    while (!key_waiting(s)) {
        if (platform::inputExhausted(s.input)) return;
        // The largest draw, 32767, gives row 24 and column 70.
        const int row = std::min(draw_random(r) / 1365, s.page.rows - 1);
        int column = draw_random(r) / 468;
        const std::string line = f ? next_line(f.get()) : std::string(screenSaverFallback);
        // Shifted left so that the whole line shows, the fixed one too.
        column = std::max(0, std::min(column, s.page.columns - static_cast<int>(line.size())));
        if (!line.empty()) put_text_max(s, line, row, column, colour, s.page.columns - column);
        colour = colour == 15 ? 2 : colour + 1;
        if (!wait_second_or_key(s)) return;
        clear_screen(s);
    }
    // A special key arrives as 0 and a second code, and both must be taken.
    if (read_key(s) == 0) (void)read_key(s);
}

}  // namespace nuxa
