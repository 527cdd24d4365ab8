// The grid's two update paths: a cursor move inside the visible area
// repaints from the snapshot, a scroll rebuilds every row. Besides the time,
// the bytes the terminal presenter sends for each are counted on a
// pseudo-terminal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "nuxa/views/grid_draw.h"
#include "platform/textpage/curses_presenter.h"

namespace {

struct Grid {
    core::DataMatrix m;
    platform::TextPage page;
    platform::Input input;
    bool commandLineMode = false;
    nuxa::TextScreen screen{page, input, commandLineMode};
    nuxa::GridView v;
    nuxa::GridStyle style;

    Grid() {
        (void)core::allocateMatrix(m, core::CellForm::codes, 60, 300);
        for (int t = 0; t < 60; ++t) {
            core::setTaxonName(m, t, "Taxon_number_" + std::to_string(t));
            for (int c = 0; c < 300; ++c) m.codes[t][c] = static_cast<char>('0' + (t * 7 + c) % 10);
        }
        m.titleLines = {"A matrix for timing"};
        nuxa::request_redraw(v);
        (void)nuxa::update_screen(screen, "bench.ss", v, m, style);
    }
    // Right and back again: both moves stay on screen.
    void cursorMove(int i) {
        (void)nuxa::navigate(v, m, (i & 1) ? nuxa::nav::left : nuxa::nav::right);
        (void)nuxa::update_screen(screen, "bench.ss", v, m, style);
    }
    // One character scrolled right and back: every row is rebuilt.
    void scroll(int i) {
        (void)nuxa::navigate(v, m, (i & 1) ? nuxa::nav::shiftF1 : nuxa::nav::shiftF2);
        (void)nuxa::update_screen(screen, "bench.ss", v, m, style);
    }
};

void BM_CursorMoveFromSnapshot(benchmark::State& state) {
    Grid g;
    int i = 0;
    for (auto _ : state) g.cursorMove(i++);
}
BENCHMARK(BM_CursorMoveFromSnapshot);

void BM_ScrollWithFullRedraw(benchmark::State& state) {
    Grid g;
    int i = 0;
    for (auto _ : state) g.scroll(i++);
}
BENCHMARK(BM_ScrollWithFullRedraw);

// A curses presenter on a pseudo-terminal of 80 x 25, its other end drained.
struct Terminal {
    int master = -1, slave = -1;
    std::FILE* input = nullptr;
    platform::CursesPresenter presenter;
    bool open = false;
    std::string message;

    Terminal() {
        if (!std::getenv("TERM")) ::setenv("TERM", "xterm-256color", 1);
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        if (slave < 0) return;
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        ::ioctl(slave, TIOCSWINSZ, &ws);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        input = ::fdopen(::dup(slave), "r");
        open = platform::openCurses(presenter, message, input, slave);
    }
    ~Terminal() {
        if (open) platform::closeCurses(presenter);
        if (input) std::fclose(input);
        if (slave >= 0) ::close(slave);
        if (master >= 0) ::close(master);
    }
    // The bytes that reached the terminal's side of the pseudo-terminal.
    long long drain() {
        char buffer[65536];
        long long total = 0;
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) total += n;
        return total;
    }
    long long present(platform::TextPage& page) {
        platform::present(presenter, page);
        return drain();
    }
};

template <bool scrolling>
void BM_TerminalBytes(benchmark::State& state) {
    Terminal t;
    if (!t.open) {
        state.SkipWithError(("no terminal: " + t.message).c_str());
        return;
    }
    Grid g;
    t.present(g.page);
    long long bytes = 0, updates = 0;
    int i = 0;
    for (auto _ : state) {
        if (scrolling)
            g.scroll(i++);
        else
            g.cursorMove(i++);
        bytes += t.present(g.page);
        ++updates;
    }
    state.counters["bytes_per_update"] =
        benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(updates));
}
BENCHMARK(BM_TerminalBytes<false>)->Name("BM_TerminalBytesCursorMove");
BENCHMARK(BM_TerminalBytes<true>)->Name("BM_TerminalBytesScroll");

}  // namespace
