// The graphics work of one tree redraw: branches, a screenful of text and the
// conversion of the shown page for the window.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/png_image.h"

namespace {

using namespace platform;

void BM_BranchLines(benchmark::State& state) {
    Graphics g;
    setVideoMode(g, VideoMode::vga);
    const int branches = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < branches; ++i) {
            // Heights run from 20 to 459 and repeat only after 440 branches: i = 63 gives 441 %
            // 440 = 1, so y = 21. The horizontal positions end at 619.
            int y = 20 + (i * 7) % 440;
            moveTo(g, 5 + i % 300, 240);
            lineTo(g, 5 + i % 300, y);
            lineTo(g, 320 + i % 300, y);
        }
        benchmark::DoNotOptimize(g.pages[0].data());
    }
    // An item is one branch, drawn as two lines.
    state.SetItemsProcessed(state.iterations() * branches);
}
BENCHMARK(BM_BranchLines)->Arg(400)->Arg(4000);

void BM_FullScreenOfText(benchmark::State& state) {
    Graphics g;
    setVideoMode(g, VideoMode::vga);
    const std::string row(80, 'M');
    for (auto _ : state) {
        setTextPosition(g, 1, 1);
        for (int r = 0; r < 25; ++r) {
            // Setting the position for each row makes the result independent of where outText
            // leaves it after 80 letters.
            setTextPosition(g, r + 1, 1);
            outText(g, row);
        }
        benchmark::DoNotOptimize(g.pages[0].data());
    }
    // Items are letters, 25 x 80 = 2,000 a pass.
    state.SetItemsProcessed(state.iterations() * 25 * 80);
}
BENCHMARK(BM_FullScreenOfText);

void BM_PageToWindowPixels(benchmark::State& state) {
    Graphics g;
    setVideoMode(g, VideoMode::vga);
    // Declared outside the loop so that later passes can reuse its storage.
    std::vector<std::uint32_t> argb;
    for (auto _ : state) {
        visualPageArgb(g, argb);
        benchmark::DoNotOptimize(argb.data());
    }
}
BENCHMARK(BM_PageToWindowPixels);

}  // namespace
