// The tree program's speed on a 200 taxa by 1,000 characters data file:
// from start to the first frame (reading the file, bounds, layout,
// optimisation, the screen and the first redraw), and one full redraw after
// a change of the tree (layout, optimisation and drawing), and its halves.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "arbrix/session/session.h"
#include "arbrix/session/tree_refresh.h"
#include "arbrix/tree/parallel.h"
#include "arbrix/tree/tree_edit.h"
#include "bench/matrix_generator.h"

namespace {

// A random dichotomous tree over taxa first..last as tread text.
void writeTree(std::string& out, int first, int last, std::mt19937& rng) {
    if (first == last) {
        out += std::to_string(first) + " ";
        return;
    }
    std::uniform_int_distribution<int> cut(first, last - 1);
    const int middle = cut(rng);
    out += "(";
    writeTree(out, first, middle, rng);
    writeTree(out, middle + 1, last, rng);
    out += ")";
}

// States 0 to 3, about 5% missing, every fifth character nonadditive.
std::string dataFile(int ntax, int nchar) {
    std::mt19937 rng(20260101);
    std::uniform_int_distribution<int> state(0, 3);
    std::uniform_int_distribution<int> percent(0, 99);
    std::string text =
        "xread\n'bench'\n" + std::to_string(nchar) + " " + std::to_string(ntax) + "\n";
    for (int t = 0; t < ntax; ++t) {
        text += "T" + std::to_string(t) + " ";
        for (int c = 0; c < nchar; ++c)
            text += percent(rng) < 5 ? '?' : static_cast<char>('0' + state(rng));
        text += "\n";
    }
    text += ";\nccode - 0.";
    text += ";\nccode + ";
    for (int c = 0; c < nchar; ++c)
        if (c % 5 != 0) text += std::to_string(c) + " ";
    text += ";\ntread ";
    writeTree(text, 0, ntax - 1, rng);
    text += ";\nproc /;\n";
    return text;
}

struct Folder {
    std::filesystem::path path;
    std::filesystem::path previous = std::filesystem::current_path();
    Folder() {
        path = std::filesystem::temp_directory_path() / "arbrix_redraw_bench";
        std::filesystem::create_directories(path);
        std::ofstream(path / "bench.ss") << dataFile(200, 1000);
        std::filesystem::current_path(path);
    }
    ~Folder() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }
};

struct Quiet {
    std::FILE* sink = std::fopen("/dev/null", "w");
    ~Quiet() { std::fclose(sink); }
};

void startSession(arbrix::Session& s, std::FILE* sink) {
    s.out = sink;
    s.options.headless = true;
    s.options.dataFile = "bench.ss";
    s.options.dataFileGiven = true;
    if (!arbrix::startProgram(s)) std::abort();
    arbrix::Scene scene = arbrix::sceneOf(s);
    arbrix::redrawScreen(s.display, s.graphics, scene);
}

void BM_StartToFirstFrame(benchmark::State& state) {
    Folder folder;
    Quiet quiet;
    for (auto _ : state) {
        auto s = std::make_unique<arbrix::Session>();
        startSession(*s, quiet.sink);
        benchmark::DoNotOptimize(s->graphics.pages.data());
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

// A session started on the file, for the benchmarks that redraw it.
struct Started {
    Folder folder;
    Quiet quiet;
    std::unique_ptr<arbrix::Session> s = std::make_unique<arbrix::Session>();
    Started() { startSession(*s, quiet.sink); }
    void layout() {
        arbrix::Scene scene = arbrix::sceneOf(*s);
        arbrix::layoutTree(s->display, scene);
        arbrix::resetLayout(s->display, scene);
    }
    void draw() {
        arbrix::Scene scene = arbrix::sceneOf(*s);
        s->display.fullRedraw = true;
        arbrix::redrawScreen(s->display, s->graphics, scene);
        benchmark::DoNotOptimize(s->graphics.pages.data());
    }
};

void BM_FullRedraw(benchmark::State& state) {
    Started started;
    for (auto _ : state) {
        started.layout();
        started.draw();
    }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

// The two halves of a full redraw on their own.
void BM_LayoutOnly(benchmark::State& state) {
    Started started;
    for (auto _ : state) started.layout();
}
BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMillisecond);

void BM_DrawOnly(benchmark::State& state) {
    Started started;
    for (auto _ : state) started.draw();
}
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMillisecond);

// One move on 2,000 x 20,000 (the published state mix, nonadditive, its
// random tree), as the key does it: the move, the new layout and
// optimisation, the change counts, the redraw with its status line.
// Argument: the optimiser's threads (0: one per core, at most 8).
void BM_MoveOnLargeMatrix(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "arbrix_move_bench";
    std::filesystem::create_directories(path);
    const auto previous = std::filesystem::current_path();
    bench::MatrixShape shape;
    shape.ntax = 2000;
    shape.nchar = 20000;
    std::ofstream(path / "bench.ss") << bench::makeDataFileText(shape);
    std::filesystem::current_path(path);
    {
        Quiet quiet;
        auto s = std::make_unique<arbrix::Session>();
        s->workers.setOptions({static_cast<int>(state.range(0))});
        startSession(*s, quiet.sink);
        int step = 0;
        for (auto _ : state) {
            // Taxon k onto the branch of taxon k + 1000, a different one each time.
            const int n = step % 1000, d = n + 1000;
            ++step;
            if (!arbrix::moveSubtree(s->model.tree, n, d)) continue;
            arbrix::takeNewShape(*s);
            arbrix::Scene scene = arbrix::sceneOf(*s);
            arbrix::redrawScreen(s->display, s->graphics, scene);
            benchmark::DoNotOptimize(s->graphics.pages.data());
        }
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(path);
}
BENCHMARK(BM_MoveOnLargeMatrix)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

}  // namespace

// The drawing in the window mode of a 1,600 x 1,000 window, where the 200
// terminals are packed into its 121 rows of names and every name is set
// clear of its neighbours'.
void BM_DrawOnlyPackedWindow(benchmark::State& state) {
    Started started;
    arbrix::Session& s = *started.s;
    s.graphics.roomWidth = 1600;
    s.graphics.roomHeight = 1000;
    s.display.geometry.mode = platform::VideoMode::window;
    arbrix::Scene scene = arbrix::sceneOf(s);
    arbrix::initScreen(s.display, s.graphics, scene);
    for (auto _ : state) started.draw();
}
BENCHMARK(BM_DrawOnlyPackedWindow)->Unit(benchmark::kMillisecond);
