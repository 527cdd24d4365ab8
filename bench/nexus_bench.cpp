// Opening a 2,000 by 20,000 matrix (about 40 MB) shaped like published ones
// from a file, in its Hennig86 form and in its NEXUS form, by each
// program's reading: the NEXUS form is to open within twice the Hennig86
// time. Both files hold the same matrix; the NEXUS one is written by the
// programs' own writer from the Hennig86 one.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/matrix_generator.h"
#include "core/nexus_writer.h"
#include "core/reader/reader.h"

namespace {

struct Files {
    std::string hennig86, nexus;
    Files() {
        const auto dir = std::filesystem::temp_directory_path();
        hennig86 = (dir / ("nexus_bench_" + std::to_string(::getpid()) + ".ss")).string();
        nexus = (dir / ("nexus_bench_" + std::to_string(::getpid()) + ".nex")).string();
        bench::MatrixShape shape;
        shape.ntax = 2000;
        shape.nchar = 20000;
        const std::string text = bench::makeDataFileText(shape);
        std::ofstream(hennig86, std::ios::binary) << text;
        core::Reader reader;
        reader.flavour = core::Flavour::tree;
        core::DataMatrix m;
        if (core::readDataText(reader, m, text).returnCode() != 0) std::abort();
        std::ofstream(nexus, std::ios::binary) << core::nexusText(m, {}, {});
    }
    ~Files() {
        std::remove(hennig86.c_str());
        std::remove(nexus.c_str());
    }
};

const Files& files() {
    static const Files f;
    return f;
}

void readFile(benchmark::State& state, const std::string& path, core::Flavour flavour) {
    for (auto _ : state) {
        core::Reader reader;
        reader.flavour = flavour;
        core::DataMatrix matrix;
        const core::ReadOutcome out = core::readDataFile(reader, matrix, path);
        if (out.returnCode() != 0 || matrix.ntax != 2000 || matrix.nchar != 20000)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(matrix.characters.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_OpenHennig86TreeProgram(benchmark::State& state) {
    readFile(state, files().hennig86, core::Flavour::tree);
}
void BM_OpenNexusTreeProgram(benchmark::State& state) {
    readFile(state, files().nexus, core::Flavour::tree);
}
void BM_OpenHennig86Editor(benchmark::State& state) {
    readFile(state, files().hennig86, core::Flavour::editor);
}
void BM_OpenNexusEditor(benchmark::State& state) {
    readFile(state, files().nexus, core::Flavour::editor);
}
BENCHMARK(BM_OpenHennig86TreeProgram)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenNexusTreeProgram)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenHennig86Editor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenNexusEditor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
