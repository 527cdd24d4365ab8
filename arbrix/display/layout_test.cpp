/*
 * Checks positions and child order on small trees given as inline text, against values worked out
 * by hand. Each test reads its text into a new Fixture, which also optimises the tree and
 * optionally balances it; the position tests then call place with the rules they examine.
 */
#include "arbrix/display/layout.h"

#include <gtest/gtest.h>

#include "arbrix/display/display_test_support.h"

namespace arbrix {
namespace {

using testing::Fixture;
using testing::fourTaxa;
using testing::readFixture;

constexpr int rowHeight = 19;  // the VGA text row

// Rows must come before columns, since placeColumns reads the change counts and rows that
// resetLayout fills. Clearing every position first lets one fixture be placed again under other
// rules.
void place(Fixture& f, const PlacementRules& rules) {
    resetLayout(f.layout, f.model.tree, f.matrix, rowHeight, 0);
    placeColumns(f.layout, f.model.tree, rules, rowHeight, 0);
}

TEST(Layout, TerminalsStandOneRowApartAndInternalNodesMidwayBetweenFirstAndLastChild) {
    Fixture f;
    readFixture(f, fourTaxa);
    place(f, {});
    const auto& n = f.layout.nodes;
    // Rows start below the header rows at 2 x (19 - 1) = 36; a terminal
    // sits half a row into its own row.
    EXPECT_EQ(n[0].y, 45);
    EXPECT_EQ(n[1].y, 64);
    EXPECT_EQ(n[2].y, 83);
    EXPECT_EQ(n[3].y, 102);
    // Integer division rounds the midpoint down to 92, the value node 5 builds on in the next
    // line.
    EXPECT_EQ(n[4].y, 83 + (102 - 83) / 2);
    EXPECT_EQ(n[5].y, 64 + (92 - 64) / 2);
    EXPECT_EQ(n[6].y, 45 + (78 - 45) / 2);
    // With no scroll offset, the four taxa fall on text rows 3, 4, 5 and 6.
    for (int taxon = 0; taxon < 4; ++taxon) EXPECT_EQ(n[taxon].textRow, n[taxon].y / 19 + 1);
}

TEST(Layout, BranchesAreThreePitchesLongerThanTheirChangesAndUnsupportedOnesCollapse) {
    struct Case {
        const char* name;
        PlacementRules rules;
        int x[7];  // taxa 0-3, nodes 4, 5, root
    };
    // Changes: taxon 0: 1, taxon 1: 0, taxon 2: 1, taxon 3: 2, node 4: 0, node 5: 2.
    const Case cases[] = {
        {"plain",                        {},                          {21, 37, 41, 45, 25, 25, 5}},
        {"DICHOT keeps the bare branch", {1, 3, true, false, false},  {21, 37, 53, 57, 37, 25, 5}},
        {"ALIGN",                        {1, 3, false, true, false},  {45, 45, 45, 45, 25, 25, 5}},
        {"wider pitch",                  {2, 4, false, false, false}, {29, 53, 59, 65, 35, 35, 5}},
    };
    // In the plain case node 5 stands at 5 + 4 * (2 + 3) = 25, node 4 has no change and stays at
    // 25, and taxon 3 reaches 25 + 4 * (2 + 3) = 45. DICHOT moves node 4 on by 12 to 37, which
    // takes taxon 3 to 57.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        readFixture(f, fourTaxa);
        place(f, c.rules);
        for (int node = 0; node < 7; ++node) EXPECT_EQ(f.layout.nodes[node].x, c.x[node]) << node;
    }
}

TEST(Layout, ChangeCountsLeaveOutDeactivatedCharactersAndMissingStates) {
    Fixture f;
    // Character 1 deactivated; taxon 3's character 2 missing.
    readFixture(f,
                "xread\n3 4\nA 001\nB 210\nC 200\nD 11?\n;\nccode ] 1;\n"
                "tread (0 (1 (2 3)));\nproc /;\n");
    place(f, {});
    const auto& n = f.layout.nodes;
    EXPECT_EQ(n[5].changeCount, 1);  // character 0 only
    EXPECT_EQ(n[3].changeCount, 1);  // character 0's reversal; the missing cell is no change
    // Taxon 2 differs from node 4 only in character 1, which is deactivated here.
    EXPECT_EQ(n[2].changeCount, 0);
}

TEST(Layout, EquidistantMapPutsTerminalsAtOneColumnAndNodesByTheirLeafCounts) {
    Fixture f;
    readFixture(f, fourTaxa);
    // The last flag is mctree, whose columns depend on leaf counts alone and not on the changes.
    place(f, {1, 3, false, false, true});
    const auto& n = f.layout.nodes;
    for (int taxon = 0; taxon < 4; ++taxon) EXPECT_EQ(n[taxon].x, 450);
    EXPECT_EQ(n[4].x, 450 - 15 * 2);
    EXPECT_EQ(n[4].y, 83 + 7 * 2 - 7);  // from its first terminal, taxon 2
    EXPECT_EQ(n[5].x, 450 - 15 * 3);
    EXPECT_EQ(n[5].y, 64 + 7 * 3 - 7);  // taxon 1
    EXPECT_EQ(n[6].x, 450 - 15 * 4);
    EXPECT_EQ(n[6].y, 45 + 7 * 4 - 7);
}

TEST(Layout, OneBalancingPassKeepsEqualChildrenInOrderAndMaySortOnlyPartly) {
    // Root 9 has the children 6 = (3 4), 7 = (0 1 2) and 8 = (5): leaf counts
    // 2, 3, 1. One pass swaps 3 and 1 only, leaving 2 before 1.
    const char* text =
        "xread\n1 6\nA 0\nB 0\nC 0\nD 0\nE 0\nF 0\n;\n"
        "tread ((5) (0 1 2) (3 4));\nproc /;\n";
    Fixture balanced;
    readFixture(balanced, text, true);
    const Tree& t = balanced.model.tree;
    ASSERT_EQ(t.root, 9);
    EXPECT_EQ(childAt(t, 9, 0), 6);
    EXPECT_EQ(childAt(t, 9, 1), 8);
    EXPECT_EQ(childAt(t, 9, 2), 7);
    // Three terminals have equal leaf counts, so the pass must not swap them.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(childAt(t, 7, i), i);

    Fixture unbalanced;
    readFixture(unbalanced, text, false);
    // Without the pass node 7 stays second, which shows that the order above comes from balancing.
    EXPECT_EQ(childAt(unbalanced.model.tree, 9, 1), 7);
}

TEST(Layout, APectinateTreeWithoutChangesIsDrawnAsABushUnlessDichotIsOn) {
    Fixture f;
    // The text holds no tree, so readFixture makes the pectinate one; identical states leave every
    // branch without changes.
    readFixture(f, "xread\n1 4\nA 0\nB 0\nC 0\nD 0\n;\nproc /;\n");
    place(f, {});
    const Tree& t = f.model.tree;
    for (int node = t.ntax; node < t.root; ++node) EXPECT_EQ(f.layout.nodes[node].x, 5);
    for (int taxon = 0; taxon < 4; ++taxon) EXPECT_EQ(f.layout.nodes[taxon].x, 5 + 4 * 3);
    place(f, {1, 3, true, false, false});
    // This node hangs directly from the root, so its column is exactly one bare branch of three
    // pitches away.
    EXPECT_EQ(f.layout.nodes[t.root - 1].x, 5 + 12);
}

}  // namespace
}  // namespace arbrix
