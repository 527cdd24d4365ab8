// Printing a 200 taxa by 1,000 characters tree with the default print
// settings, to a PCL file and to a PDF: every hashmark, and the nodes beyond
// the right margin snipped onto pages of their own.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "arbrix/session/session.h"

namespace {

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

// States 0 to 3 with about 5% missing, on a random dichotomous tree.
std::string dataFile(int ntax, int nchar) {
    std::mt19937 rng(20261225);
    std::uniform_int_distribution<int> state(0, 3);
    std::uniform_int_distribution<int> percent(0, 99);
    std::string text =
        "xread\n'print'\n" + std::to_string(nchar) + " " + std::to_string(ntax) + "\n";
    for (int t = 0; t < ntax; ++t) {
        text += "T" + std::to_string(t) + " ";
        for (int c = 0; c < nchar; ++c)
            text += percent(rng) < 5 ? '?' : static_cast<char>('0' + state(rng));
        text += "\n";
    }
    text += ";\ntread ";
    writeTree(text, 0, ntax - 1, rng);
    text += ";\nproc /;\n";
    return text;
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
