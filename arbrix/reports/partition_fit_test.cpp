// EXACT's figures by named character set: on the screen and in its tables.

#include "arbrix/reports/partition_fit.h"

#include <gtest/gtest.h>

#include "arbrix/reports/analysis_reports.h"
#include "arbrix/reports/report_test_support.h"

namespace arbrix {
namespace {

using testing::ReportFixture;

// Four characters on ((0 1)(2 3)): 0 and 1 fit (one step each), 2 and 3
// do not (two steps each, where one would do).
struct Partitioned : ReportFixture {
    // Sets up three overlapping sets: characters 0 and 1 in head, 2 and 3 in body, and all four in
    // a set without a partition name. The tests find them as parts 0, 1 and 2, in the order they
    // are added here.
    Partitioned()
        : ReportFixture({"A", "B", "C", "D"}, {"0000", "0011", "1101", "1110"}, {"((0 1)(2 3))"}) {
        const int head = core::findOrAddCharacterSet(m, "regions", "head");
        const int body = core::findOrAddCharacterSet(m, "regions", "body");
        const int all = core::findOrAddCharacterSet(m, "", "everything");
        for (int c = 0; c < 4; ++c) core::addToCharacterSet(m, c, c < 2 ? head : body);
        for (int c = 0; c < 4; ++c) core::addToCharacterSet(m, c, all);
        for (int c = 0; c < 4; ++c) m.characters[c].nonadditive = 1;
        recompute();
        (void)recallTree(model.store, model.tree, 0);
        // Works on the tree that the recall has just put into model.tree, so it has to come after
        // it.
        rebuildChildren(model.tree);
    }
};

// The third set holds every character, so its length, CI and RI must equal the whole-tree figures
// of the same ExactFit.
TEST(PartitionFit, EachSetHasItsLengthCiAndRi) {
    Partitioned f;
    ExactFit exact;
    computeExactFit(f.model.tree, f.m, exact);
    const std::vector<PartFit> parts = partitionFits(f.m, exact);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].length, 2);
    // Two characters of two steps each; one step each would do, so the CI below is 2 / 4.
    EXPECT_EQ(parts[1].length, 4);
    EXPECT_EQ(parts[2].length, exact.length);
    EXPECT_DOUBLE_EQ(*partCI(parts[0]), 1.0);
    EXPECT_DOUBLE_EQ(*partCI(parts[1]), 0.5);
    EXPECT_DOUBLE_EQ(*partCI(parts[2]), *exactCI(exact));
    EXPECT_DOUBLE_EQ(*partRI(parts[2]), *exactRI(exact));
    // A deactivated character counts for nothing, in its set as in the whole.
    f.m.characters[3].deactivated = 1;
    // The fit is computed again after the flag changes. Body keeps its two characters, but only
    // character 2 still counts, and its length falls from 4 to 2.
    computeExactFit(f.model.tree, f.m, exact);
    EXPECT_EQ(partitionFits(f.m, exact)[1].length, 2);
    EXPECT_EQ(partitionFits(f.m, exact)[1].characters, 2);
    EXPECT_EQ(partitionFits(f.m, exact)[1].active, 1);
}

TEST(PartitionFit, TheScreenAndTheTablesGiveThem) {
    Partitioned f;
    ExactFit exact;
    computeExactFit(f.model.tree, f.m, exact);
    showExactLengths(f.rc(), f.io, exact, false);
    EXPECT_NE(
        f.screen.find("BY CHARACTER SET (EXACT COUNT):\n"
                      "  regions head                2 CHARS  L=2  Lw=2  CI=1.000  RI=1.000\n"
                      "  regions body                2 CHARS  L=4  Lw=4  CI=0.500  RI=0.000\n"
                      "  everything                  4 CHARS  L=6  Lw=6  CI=0.667  RI=0.500\n"),
        std::string::npos)
        << f.screen;
    testing::TempFolder dir;
    ASSERT_TRUE(writeExactTables(f.rc(), f.io, dir.file("t.json"), exact));
    const std::string json = testing::readWholeFile(dir.file("t.json"));
    EXPECT_NE(json.find("\"partitions\": [\n  {\"partition\": \"regions\", \"part\": \"head\", "
                        "\"characters\": 2, \"active\": 2, \"length\": 2"),
              std::string::npos)
        << json;
    EXPECT_EQ(json.find("{\"characters\": ["), 0u);
    ASSERT_TRUE(writeExactTables(f.rc(), f.io, dir.file("t.csv"), exact));
    // The last row begins with a comma because a lone set has an empty partition cell.
    EXPECT_EQ(testing::readWholeFile(dir.file("t_partitions.csv")),
              "partition,part,characters,active,length,weighted_length,m,g,ci,ri\n"
              "regions,head,2,2,2,2,2,4,1.000,1.000\n"
              "regions,body,2,2,4,4,2,4,0.500,0.000\n"
              ",everything,4,4,6,6,4,8,0.667,0.500\n");
    // The characters keep the file name that was asked for; only the partitions go under a derived
    // one.
    EXPECT_EQ(testing::readWholeFile(dir.file("t.csv")).substr(0, 10), "character,");
}

}  // namespace
}  // namespace arbrix
