#include "nuxa/edit/coding.h"

#include <gtest/gtest.h>

#include "nuxa/edit/test_matrices.h"

namespace nuxa {
namespace {

using test::matrixOf;

// One character's column as a matrix of one-cell taxa.
core::DataMatrix column(const std::string& cells) {
    // The cells 0012 become four rows: T 0, T 0, T 1 and T 2.
    std::vector<std::string> rows;
    for (char c : cells) rows.push_back(std::string("T ") + c);
    return matrixOf(rows);
}

TEST(Coding, UninformativeCharactersOfEachKindAreSelected) {
    struct Case {
        const char* cells;
        bool nonadditive;
        bool selected;
    };
    const Case cases[] = {
        {"????",   false, true }, // no state
        {"000?",   false, true }, // one state
        {"0001",   false, true }, // two states, one of them in a single taxon
        {"0011",   false, false}, // two states each in two taxa
        {"0012",   true,  true }, // three unordered states, one shared
        {"0012",   false, false}, // the same ordered
        {"001122", true,  false}, // three unordered states, all shared
        {"00-1*.", false, true }, // only digits count
        {"ccaa",   false, false}, // nucleotides are states
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cells) + (c.nonadditive ? " nonadditive" : " additive"));
        core::DataMatrix m = column(c.cells);
        m.characters[0].nonadditive = c.nonadditive;
        // Starts from the opposite of the expected flag, so a function that leaves it alone fails.
        m.characters[0].selected = !c.selected;
        mark_uninformative(m);
        EXPECT_EQ(m.characters[0].selected, c.selected);
    }
}

TEST(Coding, WeightsFromTheShareOfCodedCells) {
    // 20 taxa: 13 digits, 2 "-", 5 missing.
    const std::string cells = "0101010101010--??.* ";
    struct Case {
        int n;
        bool done;
        int weight;
    };
    // 15 of the 20 cells are coded: n = 10 gives 7.5, cut to 7; 500 counts as 100 and gives 75; n
    // = 2 gives 1.5, cut to 1. Refused values of n leave the 9 set below.
    const Case cases[] = {
        {10,  true,  7 },
        {1,   false, 9 },
        {-3,  false, 9 },
        {100, true,  75},
        {500, true,  75},
        {2,   true,  1 }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        core::DataMatrix m = column(cells);
        m.characters[0].weight = 9;
        EXPECT_EQ(weights_by_coding(m, c.n), c.done);
        EXPECT_EQ(m.characters[0].weight, c.weight);
    }
}

TEST(Coding, SubstituteChangesOnlyTheSelectedCharacters) {
    core::DataMatrix m = matrixOf({"A ??1", "B -?0", "C ???"});
    test::selectCharacters(m, {0, 2});
    ChangeLog log;
    EXPECT_TRUE(substitute(m, "  ? =  - ", &log));
    EXPECT_EQ(test::cells(m, 0), "-?1");
    EXPECT_EQ(test::cells(m, 1), "-?0");
    EXPECT_EQ(test::cells(m, 2), "-?-");
    // One cell changes in A and two in C; B has no ? in a selected character.
    EXPECT_EQ(log.cells.size(), 3u);
}

TEST(Coding, SubstituteRefusesATextOfAnotherForm) {
    // These lack a part, use a symbol no cell may hold, or go on after the second symbol, as 1=2=3
    // does.
    for (const char* text : {"", "?", "?-", "? = ", "= -", "?=-x", "x=y", "?==-", "1=2=3"}) {
        SCOPED_TRACE(text);
        core::DataMatrix m = matrixOf({"A ?1", "B 1?"});
        test::selectCharacters(m, {0, 1});
        ChangeLog log;
        EXPECT_FALSE(substitute(m, text, &log));
        EXPECT_EQ(test::cells(m, 0), "?1");
        EXPECT_EQ(test::cells(m, 1), "1?");
        EXPECT_TRUE(log.empty());
    }
}

TEST(Coding, FillBlanksOnlyInTheCountedMatrix) {
    core::DataMatrix m = matrixOf({"A 0 1", "B  0 ", "C 111"});
    // Leaves C outside the count, though its row stays in memory.
    m.ntax = 2;
    ChangeLog log;
    EXPECT_FALSE(fill_blanks(m, "", &log));
    EXPECT_FALSE(fill_blanks(m, "x", &log));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(test::cells(m, 1), " 0 ");
    EXPECT_TRUE(fill_blanks(m, "?rest", &log));
    EXPECT_EQ(test::cells(m, 0), "0?1");
    EXPECT_EQ(test::cells(m, 1), "?0?");
    // One blank in A and two in B.
    EXPECT_EQ(log.cells.size(), 3u);
    EXPECT_EQ(m.codes[0][3], ' ') << "the spare columns stay blank";
    EXPECT_EQ(m.codes[2].substr(0, 3), "111");
}

TEST(Coding, LetterStatesAreStatesWhereTheMatrixDeclaresThem) {
    core::DataMatrix m = matrixOf({"A  1", "B  A", "C ?B", "D BB"});
    test::selectCharacters(m, {0, 1});
    EXPECT_FALSE(fill_blanks(m, "B"));  // no nstates: B is no state
    EXPECT_FALSE(substitute(m, "1 = B"));
    m.declaredStates = 12;
    EXPECT_FALSE(fill_blanks(m, "C"));  // C is state 12, one past the count
    EXPECT_TRUE(fill_blanks(m, "B"));
    EXPECT_EQ(test::cells(m, 0), "B1");
    EXPECT_TRUE(substitute(m, "1 = A"));
    EXPECT_EQ(test::cells(m, 0), "BA");
    // Letters are coded cells: three of four in the first column.
    EXPECT_TRUE(weights_by_coding(m, 30));
    EXPECT_EQ(m.characters[0].weight, 22);
    EXPECT_EQ(m.characters[1].weight, 30);
    // A, A, B, B groups taxa as 0, 0, 1, 1 would; B, B, ?, B does not.
    mark_uninformative(m);
    EXPECT_EQ(m.characters[0].selected, 1);
    EXPECT_EQ(m.characters[1].selected, 0);
}

}  // namespace
}  // namespace nuxa
