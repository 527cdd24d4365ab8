/*
 * Checks that deleting taxa or characters shortens the matrix, and that undeleting brings them
 * back at the end of the order. Each test builds a small matrix whose cells tell which taxon or
 * character they belong to, selects some, deletes them, checks what is left, then undeletes and
 * checks again. RememberedCounts carries the earlier size from the deletion to the undeletion, so
 * both calls must be given the same object.
 */
#include "nuxa/edit/deletion.h"

#include <gtest/gtest.h>

#include "nuxa/edit/test_matrices.h"

namespace nuxa {
namespace {

using test::characterOrder;
using test::matrixOf;
using test::taxonOrder;

core::DataMatrix fiveTaxa() {
    return matrixOf({"A 0", "B 1", "C 2", "D 3", "E 4"});
}

TEST(Deletion, TaxaDeletedAndUndeletedWithTheirCounts) {
    struct Case {
        const char* name;
        std::vector<int> selected;
        std::string kept;
        int count, remembered;
        std::string undeleted;
    };
    // At least three taxa stay. With A, B and C selected only D and E would be left, so A is kept
    // as the third, behind them: D E A.
    const Case cases[] = {
        {"B and D",                {1, 3},          "A C E",     3, 5, "A C E B D"},
        {"all but two keep three", {0, 1, 2},       "D E A",     3, 5, "D E A B C"},
        {"all keep three",         {0, 1, 2, 3, 4}, "A B C",     3, 5, "A B C D E"},
        {"nothing selected",       {},              "A B C D E", 5, 0, "A B C D E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::DataMatrix m = fiveTaxa();
        test::selectTaxa(m, c.selected);
        RememberedCounts remembered;
        const Order order = delete_taxa(m, remembered);
        EXPECT_EQ(order.empty(), c.selected.empty());
        EXPECT_EQ(taxonOrder(m), c.kept);
        EXPECT_EQ(m.ntax, c.count);
        EXPECT_EQ(remembered.taxa, c.remembered);
        for (int t = 0; t < m.ntax; ++t) EXPECT_EQ(m.taxonSelected[t], 0);
        EXPECT_EQ(undelete_taxa(m, remembered), c.remembered > c.count);
        EXPECT_EQ(taxonOrder(m), c.undeleted);
        // Names and cells were paired at the start, D with 3, so equality here shows that the last
        // row moved together with its name.
        EXPECT_EQ(m.codes[m.ntax - 1][0] - '0', m.taxonNames[m.ntax - 1][0] - 'A');
    }
}

TEST(Deletion, ALaterDeletionReplacesTheRememberedCount) {
    core::DataMatrix m = matrixOf({"A 0", "B 1", "C 2", "D 3", "E 4", "F 5"});
    RememberedCounts remembered;
    test::selectTaxa(m, {1});
    (void)delete_taxa(m, remembered);  // A C D E F, remembered 6
    test::selectTaxa(m, {0});
    (void)delete_taxa(m, remembered);  // C D E F, remembered 5
    // The first deletion remembered 6, the second 5, so undeleting brings back A but not B.
    EXPECT_EQ(remembered.taxa, 5);
    EXPECT_TRUE(undelete_taxa(m, remembered));
    EXPECT_EQ(taxonOrder(m), "C D E F A");
    EXPECT_FALSE(undelete_taxa(m, remembered));
    EXPECT_EQ(m.ntax, 5);
}

TEST(Deletion, CharactersKeepAtLeastOne) {
    struct Case {
        const char* name;
        std::vector<int> selected;
        std::string kept, undeleted;
    };
    const Case cases[] = {
        {"1 and 3",          {1, 3},       "0 2",     "0 2 1 3"},
        {"all",              {0, 1, 2, 3}, "0",       "0 1 2 3"},
        {"nothing selected", {},           "0 1 2 3", "0 1 2 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row reads 0123, so a cell still equals the digit its character is named after,
        // whatever order the columns end in.
        core::DataMatrix m = matrixOf({"A 0123", "B 0123", "C 0123"});
        test::nameCharacters(m);
        test::selectCharacters(m, c.selected);
        RememberedCounts remembered;
        (void)delete_characters(m, remembered);
        EXPECT_EQ(characterOrder(m), c.kept);
        EXPECT_EQ(remembered.characters, c.selected.empty() ? 0 : 4);
        for (int ch = 0; ch < m.nchar; ++ch) EXPECT_EQ(m.characters[ch].selected, 0);
        (void)undelete_characters(m, remembered);
        EXPECT_EQ(characterOrder(m), c.undeleted);
        for (int ch = 0; ch < m.nchar; ++ch)
            EXPECT_EQ(m.codes[2][ch], m.characters[ch].name[0]) << "cells follow their characters";
    }
}

}  // namespace
}  // namespace nuxa
