// The text page on a pseudo-terminal: what a present costs when nothing
// changed (every poll of the terminal presents first) and when one cell did,
// and what an idle poll costs the processor while it waits.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/input/input.h"
#include "platform/textpage/curses_presenter.h"
#include "platform/textpage/terminal_source.h"

namespace {

// A pseudo-terminal whose screen side is read and thrown away all the time.
struct Terminal {
    int master = -1, slave = -1;
    std::FILE* input = nullptr;
    std::atomic<bool> stop{false};
    std::thread reader;
    platform::CursesPresenter presenter;
    bool open = false;

    Terminal() {
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 25;
        if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return;
        input = ::fdopen(::dup(slave), "r");
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        reader = std::thread([this] {
            char buffer[8192];
            while (!stop) {
                pollfd fd{master, POLLIN, 0};
                if (::poll(&fd, 1, 10) > 0) (void)::read(master, buffer, sizeof buffer);
            }
        });
        std::string message;
        open = platform::openCurses(presenter, message, input, slave);
    }
    ~Terminal() {
        if (open) platform::closeCurses(presenter);
        stop = true;
        if (reader.joinable()) reader.join();
        if (input != nullptr) std::fclose(input);
        ::close(slave);
        ::close(master);
    }
};

void BM_PresentNothingNew(benchmark::State& state) {
    Terminal t;
    if (!t.open) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    platform::TextPage page;
    platform::present(t.presenter, page);
    for (auto _ : state) platform::present(t.presenter, page);
}
BENCHMARK(BM_PresentNothingNew);

void BM_PresentOneCell(benchmark::State& state) {
    Terminal t;
    if (!t.open) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    platform::TextPage page;
    platform::present(t.presenter, page);
    int n = 0;
    for (auto _ : state) {
        platform::setCell(page, 12, 40, static_cast<std::uint8_t>('A' + n++ % 26), 0x1e);
        platform::present(t.presenter, page);
    }
}
BENCHMARK(BM_PresentOneCell);

// Real time is the wait for a key that does not come; CPU time is what the
// wait costs: far less, since the poll sleeps in the kernel.
void BM_IdlePoll(benchmark::State& state) {
    Terminal t;
    if (!t.open) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    platform::TextPage page;
    platform::TerminalSource source(t.presenter, page);
    platform::Input input;
    input.source = &source;
    for (auto _ : state) benchmark::DoNotOptimize(platform::keyWaiting(input));
}
BENCHMARK(BM_IdlePoll)->UseRealTime();

}  // namespace
