// Resampling and Bremer support against their targets (bench/support_peers.sh
// runs it beside the peers): on each matrix of ../shared/data/search, 100
// jackknife and 100 bootstrap replicates, each searched as RESAMPLE searches
// it, on 8 threads and on 1; Bremer support of every group of the first
// matrix's shortest tree found, as BREMER finds it, on 8 threads; and the
// matrices written in PHYLIP's infile format for the peers.
//
//   support_race OUTPUT_FOLDER
//
// Writes OUTPUT_FOLDER/ours.tsv (matrix, analysis, threads, seconds, what
// came out) and the .phy files.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "arbrix/search/search.h"
#include "arbrix/search/search_test_support.h"
#include "arbrix/support/engine_searches.h"
#include "arbrix/tree/exact_length.h"
#include "bench/peer_files.h"

namespace {

using namespace arbrix;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: support_race OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    std::ofstream tsv(folder + "/ours.tsv");
    tsv << "matrix\tanalysis\tthreads\tseconds\tresult\n";
    bool first = true;
    for (const char* name : {"Wortley2006", "Eklund2004"}) {
        const core::DataMatrix m = search::testing::nexusMatrix(
            std::string(PROJECT_SOURCE_DIR "/../shared/data/search/") + name + ".nex");
        bench::writePhylip(m, folder + "/" + name + ".phy");
        const std::vector<int> weights = support::activeWeights(m);
        for (const support::ResampleMethod method :
             {support::ResampleMethod::jackknife, support::ResampleMethod::bootstrap}) {
            for (const int threads : {8, 1}) {
                support::ResampleOptions o;
                o.method = method;
                o.probability = support::defaultProbability(method);
                o.replicates = 100;
                o.threads = threads;
                support::ResampleProgress progress;
                const std::atomic<bool> stop{false};
                const Clock::time_point started = Clock::now();
                const support::ResampleCounts counts = support::runReplicates(
                    o, weights, m.ntax, 0,
                    support::replicateSearch(m, support::quickReplicateSearch, 0), progress, stop);
                const double seconds = since(started);
                int majority = 0;
                for (const auto& [side, n] : counts.groups) majority += 2 * n > counts.replicates;
                char line[256];
                std::snprintf(line, sizeof line, "%s\t%s 100\t%d\t%.2f\t%d groups above 50%%\n",
                              name, support::methodName(method), threads, seconds, majority);
                std::fputs(line, stdout);
                std::fflush(stdout);
                tsv << line;
            }
        }
        if (!first) continue;
        first = false;
        // Bremer support of the shortest tree a default search finds.
        search::SearchOptions so;
        so.threads = 8;
        search::SearchProgress sp;
        const std::atomic<bool> stop{false};
        const search::SearchResult found = search::runSearch(m, so, sp, stop);
        const Tree tree = support::treeOfSearch(found.trees.front());
        support::BremerRequest request;
        request.groups = support::informativeSplits(tree, 0);
        ExactFit fit;
        computeExactFit(tree, m, fit);
        request.length = fit.weightedLength;
        request.steps.assign(static_cast<std::size_t>(m.nchar), 0);
        for (int c = 0; c < m.nchar; ++c)
            if (!m.characters[c].deactivated)
                request.steps[c] = std::int64_t{fit.steps[c]} * m.characters[c].weight;
        request.threads = 8;
        support::BremerProgress progress;
        const Clock::time_point started = Clock::now();
        const std::vector<support::BremerValue> values = support::bremerSupport(
            request, support::converseSearch(m, support::bremerSearch, 0), progress, stop);
        const double seconds = since(started);
        std::string spread;
        for (const support::BremerValue& v : values)
            spread += (spread.empty() ? "" : ",") + std::to_string(*v.bremer);
        char line[1024];
        std::snprintf(line, sizeof line, "%s\tBREMER %zu groups (L=%lld)\t8\t%.2f\t%s\n", name,
                      values.size(), static_cast<long long>(request.length), seconds,
                      spread.c_str());
        std::fputs(line, stdout);
        tsv << line;
    }
    return 0;
}
