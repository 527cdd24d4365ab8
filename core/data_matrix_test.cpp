/*
 * Checks allocation in both cell forms, then the name, cell and status-line functions that work on
 * an allocated matrix. Tests that use rows first assert that allocateMatrix returned Error::none,
 * because it gives the arrays their size; the limits test expects refusals instead. The last test
 * needs no matrix and checks the bit arithmetic of state sets alone.
 */
#include "core/data_matrix.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(DataMatrix, EditorAllocatesRoomToGrowWithinItsLimits) {
    struct Case {
        int ntax, nchar, taxonCapacity, characterCapacity;
    };
    // Capacity is the count plus 20 taxa or 50 characters until the editor's limit cuts it: 2000
    // gives 2020, but 4020 stays 4020.
    const Case cases[] = {
        {10,            20,                  30,            70                 },
        {2000,          20000,               2020,          20050              },
        {editorMaxTaxa, editorMaxCharacters, editorMaxTaxa, editorMaxCharacters}
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ntax);
        DataMatrix m;
        ASSERT_EQ(allocateMatrix(m, CellForm::codes, c.ntax, c.nchar), Error::none);
        EXPECT_EQ(m.taxonCapacity, c.taxonCapacity);
        EXPECT_EQ(m.characterCapacity, c.characterCapacity);
        // The last slot shows that spare rows past ntax are also blank-filled to the full
        // character capacity.
        EXPECT_EQ(m.codes[c.taxonCapacity - 1], std::string(c.characterCapacity, ' '));
        EXPECT_EQ(m.characters[0].weight, 1);
    }
}

TEST(DataMatrix, CountsBeyondTheLimitsAreError10AndLeaveNothing) {
    DataMatrix m;
    // One matrix takes all three refused calls, so the checks at the end cover what any of them
    // might have left behind.
    EXPECT_EQ(allocateMatrix(m, CellForm::codes, editorMaxTaxa + 1, 10), Error::insufficientMemory);
    EXPECT_EQ(allocateMatrix(m, CellForm::codes, 10, editorMaxCharacters + 1),
              Error::insufficientMemory);
    EXPECT_EQ(allocateMatrix(m, CellForm::stateSets, treeMaxTaxa + 1, 10),
              Error::insufficientMemory);
    EXPECT_EQ(m.ntax, 0);
    EXPECT_TRUE(m.codes.empty());
}

TEST(DataMatrix, TreeFormHoldsTheCellsInTheTerminalRowsOfTheNodeTable) {
    DataMatrix m;
    ASSERT_EQ(allocateMatrix(m, CellForm::stateSets, 3, 4), Error::none);
    // Three taxa give 2 * 3 + 1 = 7 rows; four characters give 4 + 1 = 5 columns.
    EXPECT_EQ(m.nodeStates.rows, 7);
    EXPECT_EQ(m.nodeStates.columns, 5);
    setStateCell(m, 2, 3, stateBit[4]);
    EXPECT_EQ(stateCell(m, 2, 3), 16);
    EXPECT_TRUE(isMissing(stateCell(m, 2, 2)));  // not yet read: missing
    setStateCell(m, 2, 3, missingSet);
    EXPECT_TRUE(isMissing(stateCell(m, 2, 3)));
    // Ambiguity counts are kept for the internal nodes 3 to 6 alone, 0 at first.
    ASSERT_EQ(m.nodeStates.ambiguity.size(), 4u * 5u);
    // Node 3 is the first internal node, so its offset is (3 - 3) * 5 = 0.
    EXPECT_EQ(m.nodeStates.ambiguityRow(3), m.nodeStates.ambiguity.data());
    for (const auto a : m.nodeStates.ambiguity) EXPECT_EQ(a, 0);
}

TEST(DataMatrix, NamesKeepTheirFirst49Characters) {
    DataMatrix m;
    ASSERT_EQ(allocateMatrix(m, CellForm::codes, 4, 1), Error::none);
    setTaxonName(m, 0, std::string(60, 'x'));
    EXPECT_EQ(m.taxonNames[0].size(), 49u);
    EXPECT_EQ(m.longestNameLength, 49);
}

TEST(DataMatrix, CodesReadingCountsTheCharactersAsTheyAreCodedNow) {
    struct Case {
        const char* rules;
        std::vector<int> nonadditive;
        const char* reading;
    };
    // ADD or NONADD in the rules is not repeated but recounted from the flags: HENNIG86 ADD with
    // three nonadditive characters reads NONADD 3.
    const Case cases[] = {
        {"DIALECT NONADD", {1, 1, 1}, "DIALECT NONADD 3"      },
        {"HENNIG86 ADD",   {1, 1, 1}, "HENNIG86 NONADD 3"     }, // every one coded so
        {"DIALECT NONADD", {0, 1, 1}, "DIALECT ADD 1 NONADD 2"},
        {"HENNIG86 ADD",   {0, 0, 0}, "HENNIG86 ADD 3"        },
        {"",               {0, 1, 0}, "ADD 2 NONADD 1"        }, // made in memory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        DataMatrix m;
        ASSERT_EQ(allocateMatrix(m, CellForm::stateSets, 2, 3), Error::none);
        m.readingRules = c.rules;
        for (int i = 0; i < 3; ++i)
            m.characters[i].nonadditive = static_cast<std::uint8_t>(c.nonadditive[i]);
        EXPECT_EQ(codesReading(m), c.reading);
    }
}

TEST(StateSet, LowestAndHighestStates) {
    EXPECT_EQ(lowestState(0b0110), 1);
    EXPECT_EQ(highestState(0b0110), 2);
    // Zero is answered before __builtin_ctz, whose result for it is undefined.
    EXPECT_EQ(lowestState(0), 15);
    EXPECT_EQ(lowestState(missingSet), 0);
    EXPECT_EQ(highestState(missingSet), 15);
}

}  // namespace
}  // namespace core
