// The cladogram on screenshots: hashmarks where the placement rules put them,
// in the colour of their kind, and the character mode's colours.

#include <gtest/gtest.h>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

using e2e::TempFolder;

// Colour numbers of the defaults: CFOR 7, CFH 4, CREV 9, CRH 2, CSM 5 and the
// state colours 7 (state 0) and 9 (state 1). In VGA a number is its own index.
constexpr int cfor = 7, cfh = 4, crev = 9, crh = 2, csm = 5;

Shot startShot(const TempFolder& dir, const std::string& data, const std::string& keys = "") {
    dir.write("data.ss", data);
    const auto r = runArbrix(dir, keys + "<Shot s.png>qy", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    return readShot(dir, "s.png");
}

// One hashmark, HWSCRN 1 wide and HHSCRN 8 high, drawn from its left edge
// over the branch at row y: seen above and below the branch line.
struct Mark {
    const char* what;
    int left, y, colour;
};

// Root 6 at x 5. The branch to node 5 carries 2 changes, so node 5 stands at
// 5 + (1 + 3) x (2 + 3) = 25; node 4 has none and merges with node 5.
// Marks start at the parent's x + HWSCRN + 3 and follow one another 4 apart.
// Rows (VGA, 19 pixels): taxa at 45, 64, 83, 102; node 4 at 92, node 5 at 78.
const Mark marks[] = {
    {"node 5, character 0 forward",                   9,  78,  cfor},
    {"node 5, character 1 forward",                   13, 78,  cfor},
    {"taxon 0, character 2 arising twice",            9,  45,  cfh },
    {"taxon 2, character 1 back to the root's state", 29, 83,  crh },
    {"taxon 3, character 0 reversal",                 29, 102, crev},
    {"taxon 3, character 2 arising twice",            33, 102, cfh },
};

TEST(ArbrixPicture, HashmarksStandWhereThePlacementPutsThemInTheColourOfTheirKind) {
    TempFolder dir;
    const Shot shot = startShot(dir, fourTaxa());
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.what);
        EXPECT_EQ(shot.at(m.left, m.y - 3), m.colour);
        EXPECT_EQ(shot.at(m.left + 1, m.y + 3), m.colour);
        EXPECT_EQ(shot.at(m.left + 2, m.y - 3), 0);  // the gap before the next mark
    }
    // The status line as formatted: L = 3 + 2 + 2; M = 4, G = 7.
    EXPECT_NE(dir.read("transcript.txt").find("  L=7 CI=57 RI=0 C,T=3,4 TREE 0 of 1 ''"),
              std::string::npos);
}

TEST(ArbrixPicture, DichotKeepsTheBranchWithoutChangesAndNakedDrawsNoHashmarks) {
    TempFolder dir;
    // With DICHOT node 4 stands 3 pitches right of node 5, and taxon 2's mark with it.
    const Shot dichot = startShot(dir, fourTaxa("$DICHOT 1;$\n"));
    EXPECT_EQ(dichot.at(41, 83 - 3), crh);
    EXPECT_EQ(dichot.at(29, 83 - 3), 0);

    const Shot naked = startShot(dir, fourTaxa("$NAKED 1;$\n"));
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.what);
        EXPECT_EQ(naked.at(m.left, m.y - 3), 0);
        EXPECT_EQ(naked.at(m.left + 1, m.y + 3), 0);
    }
}

TEST(ArbrixPicture, MonoDrawsAReversalAsAnOutlineAndHomoplasyThroughTheCheckerboard) {
    TempFolder dir;
    const Shot shot = startShot(dir, fourTaxa("$MONO 1;$\n$HHSCRN 12;$\n$HWSCRN 4;$\n"));
    // HWSCRN 4: marks 7 apart from the parent's x + 7; node 5 at 5 + 7 x 5 = 40.
    // Taxon 3's reversal (character 0) starts at 40 + 7, an outline 12 high.
    const int left = 47, y = 102;
    EXPECT_EQ(shot.at(left, y - 3), crev);      // left edge
    EXPECT_EQ(shot.at(left + 2, y - 3), 0);     // hollow inside
    EXPECT_EQ(shot.at(left + 2, y - 6), crev);  // top edge
    // Its homoplastic mark (character 2) is checkered inside its outline.
    const int next = left + 7;
    int filled = 0;
    for (int dx = 1; dx <= 3; ++dx)
        for (int dy = -5; dy <= -2; ++dy) filled += shot.at(next + dx, y + dy) == cfh;
    EXPECT_GT(filled, 0);
    EXPECT_LT(filled, 12);
}

TEST(ArbrixPicture, CharacterModeColoursByStateAndMarksAMissingStateWithItsParentsState) {
    TempFolder dir;
    std::string data = fourTaxa();
    data.replace(data.find("D 111"), 5, "D 11?");  // taxon 3's character 2 missing
    const Shot shot = startShot(dir, data, "x-<Enter>x2<Enter>");
    // Taxon 0's branch leaves the root, whose state 0 was a tie and so draws
    // in CSM, and turns to state 1's colour at its change.
    EXPECT_EQ(shot.at(5, 50), csm);
    EXPECT_EQ(shot.at(16, 45), 9);
    // Taxon 1's branch hangs from node 5, state 0 without a tie.
    EXPECT_EQ(shot.at(30, 64), 7);
    // Names take the colour of their state; taxon 3's missing state is in CSM.
    // Taxon 3 stands at x 41 (one change), row 102 / 19 + 1 = 6, column 41 / 8 + 1 = 6.
    for (int colour : shot.cellColours(6, 6)) EXPECT_EQ(colour, csm);
    const std::string transcript = dir.read("transcript.txt");
    EXPECT_NE(transcript.find("D= 0 <?   "), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("A= 1     "), std::string::npos);
}

}  // namespace
}  // namespace arbrix_e2e
