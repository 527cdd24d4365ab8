// Printing a 200 taxa by 1,000 characters tree with the default print
// settings, to a PCL file and to a PDF: every hashmark, and the nodes beyond
// the right margin snipped onto pages of their own.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "arbrix/session/session.h"
#include "bench/matrix_generator.h"

namespace {

// The benchmarks' matrix shaped like published ones, with its random tree.
std::string dataFile(int ntax, int nchar) {
    bench::MatrixShape shape;
    shape.ntax = ntax;
    shape.nchar = nchar;
    shape.seed = 20261225;
    return bench::makeDataFileText(shape);
}

struct Printing {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "arbrix_print_bench";
    std::filesystem::path previous = std::filesystem::current_path();
    std::FILE* sink = std::fopen("/dev/null", "w");
    std::unique_ptr<arbrix::Session> s = std::make_unique<arbrix::Session>();

    Printing() {
        std::filesystem::create_directories(path);
        std::ofstream(path / "bench.ss") << dataFile(200, 1000);
        std::filesystem::current_path(path);
        s->out = sink;
        s->options.headless = true;
        s->options.dataFile = "bench.ss";
        s->options.dataFileGiven = true;
        if (!arbrix::startProgram(*s)) std::abort();
        s->running = true;
    }
    ~Printing() {
        s.reset();
        std::fclose(sink);
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }
    void print(const std::string& file, benchmark::State& state) {
        s->printFile = file;
        if (arbrix::runTypedLine(*s, "PRINTTREE") != 0) std::abort();
        state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path / file)) / 1e6;
    }
};

void BM_PrintPcl(benchmark::State& state) {
    Printing p;
    for (auto _ : state) p.print("bench.pcl", state);
}
BENCHMARK(BM_PrintPcl)->Unit(benchmark::kMillisecond);

void BM_PrintPdf(benchmark::State& state) {
    Printing p;
    for (auto _ : state) p.print("bench.pdf", state);
}
BENCHMARK(BM_PrintPdf)->Unit(benchmark::kMillisecond);

}  // namespace
