// The tree screen in a terminal on 200 taxa by 1,000 characters: the bytes
// one move sends (after the first frame only what changed goes), and the
// time from the key to the last byte read on the terminal's side: the move,
// the layout and optimisation, the redraw, the frame's encoding and its
// passage through a pseudo-terminal. Arguments: the form (0 sixel, 1 kitty,
// 2 text) and the mode (0 VGA, 1 the window mode at the terminal's size).

#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "arbrix/session/session.h"
#include "arbrix/session/tree_refresh.h"
#include "arbrix/tree/tree_edit.h"
#include "bench/matrix_generator.h"
#include "platform/terminal/terminal_screen.h"

namespace {

// The terminal's side: answers the questions as a sixel and kitty terminal
// with 8 x 16 cells, and counts every byte it reads.
struct FakeTerminalSide {
    int master = -1, slave = -1;
    std::atomic<std::uint64_t> received{0};
    std::atomic<bool> stop{false};
    std::thread reader;
    FakeTerminalSide(int columns, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(columns);
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_xpixel = static_cast<unsigned short>(columns * 8);
        ws.ws_ypixel = static_cast<unsigned short>(rows * 16);
        if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) std::abort();
        reader = std::thread([this] {
            std::string tail;
            char buffer[1 << 16];
            while (!stop) {
                pollfd p{master, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0) continue;
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n <= 0) return;
                received += static_cast<std::uint64_t>(n);
                tail = (tail + std::string(buffer, static_cast<std::size_t>(n)));
                if (tail.size() > 8) tail.erase(0, tail.size() - 8);
                if (tail.find("\x1b[c") != std::string::npos) {
                    const char answer[] = "\x1b[6;16;8t\x1b_Gi=31;OK\x1b\\\x1b[?62;4c";
                    (void)!::write(master, answer, sizeof answer - 1);
                    tail.clear();
                }
            }
        });
    }
    ~FakeTerminalSide() {
        stop = true;
        reader.join();
        ::close(master);
        ::close(slave);
    }
    void waitFor(std::uint64_t bytes) const {
        while (received < bytes) std::this_thread::yield();
    }
};

void BM_MoveInTerminal(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "arbrix_terminal_bench";
    std::filesystem::create_directories(path);
    const auto previous = std::filesystem::current_path();
    bench::MatrixShape shape;
    shape.ntax = 200;
    shape.nchar = 1000;
    std::ofstream(path / "bench.ss") << bench::makeDataFileText(shape);
    std::filesystem::current_path(path);
    ::setenv("TERM", "xterm-256color", 1);
    {
        const platform::GraphicsChoice forms[] = {platform::GraphicsChoice::sixel,
                                                  platform::GraphicsChoice::kitty,
                                                  platform::GraphicsChoice::text};
        const bool windowMode = state.range(1) != 0;
        FakeTerminalSide side(100, 40);
        std::FILE* sink = std::fopen("/dev/null", "w");
        auto s = std::make_unique<arbrix::Session>();
        s->out = sink;
        s->options.headless = true;
        s->options.dataFile = "bench.ss";
        s->options.dataFileGiven = true;
        platform::TerminalScreen screen;
        std::string error;
        if (!screen.open(side.slave, side.slave, forms[state.range(0)], error)) std::abort();
        screen.room(s->input.devices.roomWidth, s->input.devices.roomHeight);
        if (windowMode) s->display.geometry.mode = platform::VideoMode::window;
        if (!arbrix::startProgram(*s)) std::abort();
        arbrix::Scene first = arbrix::sceneOf(*s);
        arbrix::redrawScreen(s->display, s->graphics, first);
        screen.present(s->graphics, s->input.devices.mouse);
        side.waitFor(screen.bytesSent());
        const double firstFrame = static_cast<double>(screen.bytesSent());
        std::uint64_t moveBytes = 0;
        int moves = 0, step = 0;
        for (auto _ : state) {
            // A taxon onto another one's branch, a different pair each time.
            const std::uint64_t before = screen.bytesSent();
            for (;; ++step) {
                const int n = step % 200, d = (n + 1 + step / 200 * 37 + 61) % 200;
                if (n != d && arbrix::moveSubtree(s->model.tree, n, d)) break;
            }
            ++step;
            arbrix::takeNewShape(*s);
            arbrix::Scene scene = arbrix::sceneOf(*s);
            arbrix::redrawScreen(s->display, s->graphics, scene);
            screen.present(s->graphics, s->input.devices.mouse);
            side.waitFor(screen.bytesSent());
            moveBytes += screen.bytesSent() - before;
            ++moves;
        }
        state.counters["bytes_per_move"] =
            moves == 0 ? 0.0 : static_cast<double>(moveBytes) / moves;
        state.counters["first_frame_bytes"] = firstFrame;
        state.counters["frame_width"] = s->graphics.config.pixelWidth;
        state.counters["frame_height"] = s->graphics.config.pixelHeight;
        screen.close();
        s.reset();
        std::fclose(sink);
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(path);
}
// clang-format off
BENCHMARK(BM_MoveInTerminal)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"form", "window"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// clang-format on

}  // namespace
