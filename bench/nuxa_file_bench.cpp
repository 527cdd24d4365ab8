// The editor's own part of opening and saving a 2,000 x 20,000 matrix (about
// 40 MB): the reading into its codes, the fingerprint it keeps to tell
// unsaved edits, the file text made in memory (room for it made first), and a whole save through
// the safe writer into a file (with its sync). Bytes per second are those of the file (of the wall
// time for the save, whose sync waits for the disk). The save should make 1 GB/s or better; the
// whole-process figures against the tree program are bench/nuxa_file_bench.sh's.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/matrix_generator.h"
#include "core/reader/reader.h"
#include "nuxa/edit/matrix_writer.h"

namespace {

const std::string& fileText() {
    static const std::string text = [] {
        bench::MatrixShape shape;
        shape.ntax = 2000;
        shape.nchar = 20000;
        return bench::makeDataFileText(shape);
    }();
    return text;
}

core::DataMatrix readAsTheEditorDoes() {
    core::Reader reader;
    reader.flavour = core::Flavour::editor;
    reader.running = true;
    core::DataMatrix m;
    m.form = core::CellForm::codes;
    (void)core::readDataText(reader, m, fileText(), "large.ss");
    return m;
}

void BM_EditorReadsLargeMatrix(benchmark::State& state) {
    (void)fileText();  // made once, before the timing
    for (auto _ : state) {
        core::DataMatrix m = readAsTheEditorDoes();
        benchmark::DoNotOptimize(m.codes.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fileText().size()));
}
BENCHMARK(BM_EditorReadsLargeMatrix)->Unit(benchmark::kMillisecond);

void BM_FingerprintOfLargeMatrix(benchmark::State& state) {
    const core::DataMatrix m = readAsTheEditorDoes();
    for (auto _ : state) benchmark::DoNotOptimize(nuxa::matrix_fingerprint(m, nuxa::formSave, {}));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fileText().size()));
}
BENCHMARK(BM_FingerprintOfLargeMatrix)->Unit(benchmark::kMillisecond);

void BM_MatrixTextOfLargeMatrix(benchmark::State& state) {
    core::DataMatrix m = readAsTheEditorDoes();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text;
        text.reserve(fileText().size() + fileText().size() / 8);
        nuxa::write_matrix(m, nuxa::formSave, {}, [&text](std::string_view t) { text += t; });
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_MatrixTextOfLargeMatrix)->Unit(benchmark::kMillisecond);

void BM_SaveLargeMatrix(benchmark::State& state) {
    core::DataMatrix m = readAsTheEditorDoes();
    const char* folder = std::getenv("TMPDIR");
    const std::string path = std::string(folder && *folder ? folder : "/tmp") + "/nuxa-bench-" +
                             std::to_string(::getpid()) + ".ss";
    long long bytes = 0;
    for (auto _ : state) {
        const nuxa::SaveResult r = nuxa::write_matrix_file(m, path, nuxa::formExitSave, {}, {});
        if (r != nuxa::SaveResult::saved) state.SkipWithError("the save failed");
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fseek(f, 0, SEEK_END);
            bytes = std::ftell(f);
            std::fclose(f);
        }
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_SaveLargeMatrix)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
