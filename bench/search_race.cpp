// The search against its peers (bench/search_peers.sh runs it and them):
// for each matrix, the search on 1 and 8 threads over ten seeds, stopping
// once it reaches the target length (the known shortest, or the length of
// the tree the data were generated on); and the matrices written for the
// peers: PHYLIP's infile format and a plain table for phangorn.
//
//   search_race OUTPUT_FOLDER [quick] [MATRIX]
//
// With MATRIX (a name such as squamates or generated200), that matrix alone;
// with "count", the exact count of one tree alone.
//
// Matrices: the two of ../shared/data/search (NEXUS, nonadditive, "-" as
// missing), the squamates of ../shared/data/real (nonadditive, polymorphic
// cells as missing, as the peers read them), and matrices generated on a
// random tree of 100, 200, 500 and 1,000 taxa.

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "arbrix/search/literal_length.h"
#include "arbrix/search/search.h"
#include "arbrix/search/search_test_support.h"
#include "arbrix/search/tree_length.h"
#include "bench/peer_files.h"
#include "core/reader/reader.h"

namespace {

using namespace arbrix::search;

struct DataSet {
    std::string name;
    core::DataMatrix m;
    std::int64_t target = -1;  // known shortest or generating tree's length
    std::string targetKind;
};

// Characters evolved on a random tree: each branch changes a character's
// state with probability `rate`, to any other of its 2 to 4 states; a tenth
// of the cells missing.
DataSet generated(int ntax, int nchar, std::uint32_t seed) {
    DataSet d;
    d.name = "generated" + std::to_string(ntax);
    std::mt19937 rng(seed);
    const RootedTree tree = testing::randomTree(rng, ntax, 0.0);
    if (core::allocateMatrix(d.m, core::CellForm::stateSets, ntax, nchar) != core::Error::none)
        std::abort();
    d.m.matrixRead = true;
    std::vector<int> state(static_cast<std::size_t>(tree.root + 1));
    std::uniform_real_distribution<double> unit(0, 1);
    for (int c = 0; c < nchar; ++c) {
        d.m.characters[c].nonadditive = 1;
        const int states = std::uniform_int_distribution<int>(2, 4)(rng);
        const double rate = 0.02 + 0.1 * unit(rng);
        state[tree.root] = std::uniform_int_distribution<int>(0, states - 1)(rng);
        for (int v = tree.root; v >= 0; --v) {
            for (int i = 0; i < tree.childCount(v); ++i) {
                const int w = tree.childrenOf(v)[i];
                state[w] = state[v];
                if (unit(rng) < rate)
                    state[w] = (state[v] + std::uniform_int_distribution<int>(1, states - 1)(rng)) %
                               states;
            }
        }
        for (int k = 0; k < ntax; ++k)
            core::setStateCell(
                d.m, k, c,
                unit(rng) < 0.1 ? core::missingSet : static_cast<core::StateSet>(1u << state[k]));
    }
    for (int k = 0; k < ntax; ++k) core::setTaxonName(d.m, k, "t" + std::to_string(k));
    d.target = lengthOfTree(packMatrix(d.m, searchRequest(d.m)), tree);
    d.targetKind = "generating tree";
    return d;
}

DataSet squamates() {
    DataSet d;
    d.name = "squamates";
    core::Reader r;
    r.flavour = core::Flavour::tree;
    r.nonadditiveChoice = core::ReadChoice::on;
    const std::string path =
        PROJECT_SOURCE_DIR "/../shared/data/real/lloyd_longrich2012_squamates.tnt";
    if (core::readDataFile(r, d.m, path).returnCode() != 0) return d;
    // As the peers read it: every character nonadditive, polymorphic cells missing.
    for (int c = 0; c < d.m.nchar; ++c) d.m.characters[c].nonadditive = 1;
    for (int k = 0; k < d.m.ntax; ++k)
        for (int c = 0; c < d.m.nchar; ++c)
            if (std::popcount(static_cast<unsigned>(core::stateCell(d.m, k, c))) > 1)
                core::setStateCell(d.m, k, c, core::missingSet);
    // The shortest length phangorn's pratchet reached on it (about 100 s):
    // the time to reach the faster peer's length.
    d.target = 4972;
    d.targetKind = "peer's length";
    return d;
}

// PHYLIP's pars reads states 0-9 and "?" only; names ten characters wide.

std::string newick(const RootedTree& t, int v) {
    if (v < t.ntax) return "t" + std::to_string(v);
    std::string out = "(";
    for (int i = 0; i < t.childCount(v); ++i) out += (i ? "," : "") + newick(t, t.childrenOf(v)[i]);
    return out + ")";
}

// The exact count of a tree against phangorn's Fitch pass on the same
// tree: a matrix of 2,000 taxa by 20,000 characters generated on a tree.
void countRace(const std::string& folder) {
    std::mt19937 rng(2026);
    const int ntax = 2000, nchar = 20000;
    const RootedTree tree = testing::randomTree(rng, ntax, 0.0);
    DataSet d = generated(ntax, nchar, 2026);
    bench::writePhylip(d.m, folder + "/count2000.phy");
    std::ofstream(folder + "/count2000.nwk") << newick(tree, tree.root) << ";\n";
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (int i = 0; i < 3; ++i) {
        // As EXACT does it the first time: the fingerprint with the
        // columns' summary, then the pack with m and g in its pass.
        const auto t0 = Clock::now();
        ColumnSummary summary;
        (void)matrixFingerprint(d.m, &summary);
        CharacterBounds bounds;
        const PackedMatrix p = packMatrix(d.m, everyCharacter(d.m), &bounds, &summary);
        std::vector<std::int32_t> steps;
        const auto t1 = Clock::now();
        stepsOnTree(p, tree, steps);
        const auto t2 = Clock::now();
        std::int64_t length = 0;
        for (const int x : steps) length += x;
        std::printf(
            "count 2000 x 20000 (one thread): packing and m, g %.1f ms, "
            "steps %.1f ms, length %lld\n",
            ms(t0, t1), ms(t1, t2), static_cast<long long>(length));
    }
    std::fflush(stdout);
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: search_race OUTPUT_FOLDER [quick]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool quick = argc > 2 && std::string(argv[2]) == "quick";
    const std::string only = argc > 3 ? argv[3] : "";
    std::filesystem::create_directories(folder);
    if (argc <= 3 || only == "count") countRace(folder);
    if (only == "count") return 0;
    std::vector<DataSet> sets;
    const std::pair<const char*, int> published[] = {
        {"Wortley2006", 479},
        {"Eklund2004",  440}
    };
    for (const auto& [file, known] : published) {
        DataSet d;
        d.name = file;
        d.m = testing::nexusMatrix(std::string(PROJECT_SOURCE_DIR "/../shared/data/search/") +
                                   file + ".nex");
        d.target = known;
        d.targetKind = "known shortest";
        sets.push_back(std::move(d));
    }
    sets.push_back(squamates());
    for (const int n : {100, 200, 500, 1000})
        sets.push_back(generated(n, n < 500 ? 300 : 500, static_cast<std::uint32_t>(n)));
    std::FILE* table = std::fopen((folder + "/ours.tsv").c_str(), "w");
    std::fprintf(table, "matrix\ttaxa\tcharacters\ttarget\tthreads\treached\tmedian_s\tshortest\n");
    for (DataSet& d : sets) {
        if (d.m.ntax == 0 || (!only.empty() && d.name != only)) continue;
        bench::writePhylip(d.m, folder + "/" + d.name + ".phy");
        for (const int threads : {8, 1}) {
            std::vector<double> times;
            std::int64_t shortest = -1;
            int reached = 0;
            // Ten seeds where the shortest length is known, three elsewhere.
            const int seeds = quick ? 2 : (d.targetKind == "known shortest" ? 10 : 3);
            for (int seed = 1; seed <= seeds; ++seed) {
                SearchOptions o;
                o.seed = static_cast<std::uint64_t>(seed);
                o.threads = threads;
                o.keep = 1;
                o.collect = false;
                o.target = d.target;
                o.hits = d.target >= 0 ? 0 : 5;
                o.replicates = d.target >= 0 ? 1000 : 0;
                o.seconds = d.m.ntax >= 500 ? 180 : 60;
                SearchProgress progress;
                std::atomic<bool> stop{false};
                const SearchResult r = runSearch(d.m, o, progress, stop);
                if (shortest < 0 || r.length < shortest) shortest = r.length;
                if (d.target >= 0 && r.length <= d.target) {
                    ++reached;
                    times.push_back(r.secondsToBest);
                } else if (d.target < 0) {
                    times.push_back(r.secondsToBest);
                }
                std::printf("%s threads %d seed %d: length %lld after %.2f s (%d replicates)\n",
                            d.name.c_str(), threads, seed, static_cast<long long>(r.length),
                            r.secondsToBest, r.replicates);
                std::fflush(stdout);
            }
            std::fprintf(table, "%s\t%d\t%d\t%lld\t%d\t%d/%d\t%.2f\t%lld\n", d.name.c_str(),
                         d.m.ntax, d.m.nchar, static_cast<long long>(d.target), threads, reached,
                         seeds, median(times), static_cast<long long>(shortest));
            std::fflush(table);
        }
    }
    std::fclose(table);
    return 0;
}
