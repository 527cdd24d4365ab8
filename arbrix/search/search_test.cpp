#include "arbrix/search/search.h"

#include <gtest/gtest.h>

#include "arbrix/search/search_test_support.h"
#include "arbrix/search/tree_length.h"

namespace arbrix::search {
namespace {

const std::string searchData = PROJECT_SOURCE_DIR "/../shared/data/search/";

TEST(Search, ReachesThePublishedShortestLengths) {
    struct Case {
        const char* file;
        std::int64_t shortest;
    };
    for (const Case& c : {Case{"Wortley2006.nex", 479}, Case{"Eklund2004.nex", 440}}) {
        SCOPED_TRACE(c.file);
        const core::DataMatrix m = testing::nexusMatrix(searchData + c.file);
        ASSERT_GT(m.ntax, 0);
        for (std::uint64_t seed = 1; seed <= 2; ++seed) {
            SearchOptions o;
            o.seed = seed;
            o.threads = 4;
            SearchProgress progress;
            std::atomic<bool> stop{false};
            const SearchResult r = runSearch(m, o, progress, stop);
            EXPECT_EQ(r.length, c.shortest) << "seed " << seed;
            ASSERT_FALSE(r.trees.empty());
            const PackedMatrix p = packMatrix(m, searchRequest(m));
            for (const RootedTree& t : r.trees) EXPECT_EQ(lengthOfTree(p, t), r.length);
            std::printf("%s seed %llu: L=%lld trees=%zu replicates=%d hits=%d %.2fs\n", c.file,
                        static_cast<unsigned long long>(seed), static_cast<long long>(r.length), r.trees.size(),
                        r.replicates, r.hits, r.seconds);
        }
    }
}

}  // namespace
}  // namespace arbrix::search
