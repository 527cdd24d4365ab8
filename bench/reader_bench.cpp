// Reading a large data file into the tree program's matrix: 2,000 taxa by
// 20,000 characters (about 40 MB), parsed from memory.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/reader/reader.h"

namespace {

// A fixed pseudo-random matrix: mostly binary and multistate digits, a few
// missing entries, one row per line after a padded name.
std::string makeDataFile(int ntax, int nchar) {
    // The size line gives characters before taxa, the reverse of the parameters: 2,000 taxa by
    // 20,000 characters is written "20000 2000".
    std::string text =
        "xread\n'generated matrix'\n" + std::to_string(nchar) + " " + std::to_string(ntax) + "\n";
    // A row takes 14 bytes of name, nchar of states and a newline, so 16 leaves one spare byte a
    // row; from 21 rows up that also covers the 21 bytes of the closing commands, and the text
    // never reallocates.
    text.reserve(text.size() + static_cast<std::size_t>(ntax) * (nchar + 16));
    std::uint32_t x = 12345;
    for (int t = 0; t < ntax; ++t) {
        std::string name = "taxon_" + std::to_string(t);
        // Pads or cuts to exactly 14. The longest name used here, taxon_1999, has 10 characters,
        // so blanks always part the name from its states.
        name.resize(14, ' ');
        text += name;
        for (int c = 0; c < nchar; ++c) {
            x = x * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of a generator modulo 2^32 repeat after
            // very short periods.
            const std::uint32_t r = x >> 24;
            // Of the 256 values, 8 give "?" (about 3%), 4 give "-", and the other 244 fall evenly
            // on the states 0 to 3, 61 each; r = 14 gives "2".
            text.push_back(r < 8 ? '?' : r < 12 ? '-' : static_cast<char>('0' + r % 4));
        }
        text.push_back('\n');
    }
    text += ";\nccode - .;\nproc /;\n";
    return text;
}

void BM_ReadLargeMatrixTreeProgram(benchmark::State& state) {
    const std::string text = makeDataFile(2000, 20000);
    // Reader and matrix are made anew for each pass, so nothing carries over; making and freeing
    // them is part of the time.
    for (auto _ : state) {
        core::Reader reader;
        reader.flavour = core::Flavour::tree;
        core::DataMatrix matrix;
        const core::ReadOutcome out = core::readDataText(reader, matrix, text);
        if (out.returnCode() != 0 || matrix.ntax != 2000) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(matrix.nodeStates.sets.data());
    }
    // The product is taken in 64 bits: at about 40 MB a pass, 54 passes already exceed a 32-bit
    // int.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadLargeMatrixTreeProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same file under a name of the later dialect, read by its rules.
void BM_ReadLargeMatrixLaterDialect(benchmark::State& state) {
    const std::string text = makeDataFile(2000, 20000);
    for (auto _ : state) {
        core::Reader reader;
        reader.flavour = core::Flavour::tree;
        core::DataMatrix matrix;
        // The name is the only difference from the benchmark above; the text still comes from
        // memory.
        const core::ReadOutcome out = core::readDataText(reader, matrix, text, "large.tnt");
        if (out.returnCode() != 0 || matrix.ntax != 2000) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(matrix.nodeStates.sets.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadLargeMatrixLaterDialect)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadEditorSizedMatrix(benchmark::State& state) {
    const std::string text = makeDataFile(200, 1000);
    for (auto _ : state) {
        core::Reader reader;
        reader.flavour = core::Flavour::editor;
        core::DataMatrix matrix;
        const core::ReadOutcome out = core::readDataText(reader, matrix, text);
        if (out.returnCode() != 0) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(matrix.codes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
// About 203 KB a pass, hence microseconds. Without UseRealTime the rate rests on CPU time, not on
// wall time as in the two above.
BENCHMARK(BM_ReadEditorSizedMatrix)->Unit(benchmark::kMicrosecond);

// "--example FILE": reads one data file as the tree program does and tells
// what it holds, for a quick look before the programs are built.
int readExample(const char* path) {
    core::Reader reader;
    reader.flavour = core::Flavour::tree;
    core::DataMatrix matrix;
    int trees = 0;
    // Only counts: the tree's tokens are ignored, and returning none reports no error to the
    // reader.
    reader.hooks.storeTree = [&](const std::vector<int>&, std::string_view) {
        ++trees;
        return core::Error::none;
    };
    const core::ReadOutcome out = core::readDataFile(reader, matrix, path);
    // The summary below is printed even when the read fails, so the exit status, not the output,
    // tells success.
    if (out.nonData) std::fputs(out.nonDataMessage.c_str(), stderr);
    std::printf("%s: %d taxa, %d characters, %d missing cells, %d trees, title '%s'\n%s%s", path,
                matrix.ntax, matrix.nchar, matrix.totalMissing, trees, matrix.title.c_str(),
                reader.lastMessage.c_str(), reader.lastMessage.empty() ? "" : "\n");
    return out.returnCode();
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the library sees the arguments, which would otherwise be refused as
    // unrecognized; "--example" without a file goes that way and exits with 1.
    if (argc == 3 && std::strcmp(argv[1], "--example") == 0) return readExample(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
