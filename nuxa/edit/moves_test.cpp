/*
 * Checks the orders that the moves return and what they do to small matrices whose cells and names
 * tell where each item came from. The fast partition is compared with the bubble pass, on short
 * fixed marks and on random ones. The move tests then run from a chosen selection and compare the
 * new arrangement, and go on to the flags, the cursor, the first character shown and the cells of
 * deleted taxa.
 */
#include "nuxa/edit/moves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "nuxa/edit/test_matrices.h"

namespace nuxa {
namespace {

using test::characterOrder;
using test::matrixOf;
using test::taxonOrder;

TEST(Moves, OnePartitionGivesTheBubblePassOrder) {
    // Marks written as digits, one an item.
    for (std::string_view written : {"", "1", "01", "10", "01010", "1100", "0011", "000"}) {
        SCOPED_TRACE(written);
        std::vector<std::uint8_t> marks;
        for (char c : written) marks.push_back(c == '1');
        EXPECT_EQ(marked_first(marks), bubble_pass_reference(marks));
    }
    // A fixed seed makes every run use the same marks, and the trace names the round that failed.
    const unsigned seed = 15;
    std::mt19937 random(seed);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 39, so empty lists can come up as well; about a third of the items
        // are marked.
        std::vector<std::uint8_t> marks(random() % 40);
        for (auto& mark : marks) mark = random() % 3 == 0;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
        EXPECT_EQ(marked_first(marks), bubble_pass_reference(marks));
    }
}

TEST(Moves, SelectedTaxaGoFirstOrLastInTheirOrder) {
    struct Case {
        const char* name;
        Order (*move)(core::DataMatrix&);
        std::vector<int> selected;
        std::string order;
    };
    const Case cases[] = {
        {"B D to the beginning",  move_taxa_first, {1, 3}, "B D A C E"},
        {"B D to the end",        move_taxa_last,  {1, 3}, "A C E B D"},
        {"none to the beginning", move_taxa_first, {},     "A B C D E"},
        {"none to the end",       move_taxa_last,  {},     "A B C D E"},
        {"the last already last", move_taxa_last,  {4},    "A B C D E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second cell of each row is the taxon's first position, 0 for A up to 4 for E. After
        // a move, a name and its cells must still agree on that number.
        core::DataMatrix m = matrixOf({"A 00", "B 01", "C 02", "D 03", "E 04"});
        test::selectTaxa(m, c.selected);
        const Order order = c.move(m);
        EXPECT_EQ(taxonOrder(m), c.order);
        // An empty order stands for no change, so it is expected exactly when the letters are
        // still in their first order.
        EXPECT_EQ(order.empty(), c.order == "A B C D E");
        for (int t = 0; t < m.ntax; ++t) {
            // Each taxon's cells and selected flag travel with its name.
            EXPECT_EQ(m.codes[t][1] - '0', m.taxonNames[t][0] - 'A');
            const int was = m.taxonNames[t][0] - 'A';
            const bool selected =
                std::find(c.selected.begin(), c.selected.end(), was) != c.selected.end();
            EXPECT_EQ(m.taxonSelected[t], selected) << m.taxonNames[t];
        }
    }
}

TEST(Moves, OutgroupAndDeactivationTravelWithTheTaxon) {
    core::DataMatrix m = matrixOf({"A 0", "B 1", "C 2", "D 3"});
    m.outgroup[0] = 1;
    m.primeOutgroup = 0;
    m.taxonDeactivated[1] = 1;
    // Four flags are given, with C the one member, and the resize below fills the list up to the
    // capacity with zeros.
    m.groups.push_back({
        true, "g", {0, 0, 1, 0}
    });
    m.groups.back().members.resize(m.taxonCapacity);
    test::selectTaxa(m, {2, 3});
    (void)move_taxa_first(m);
    // C and D go first, so A moves from 0 to 2, B from 1 to 3 and C from 2 to 0. The numbers
    // checked below hold for this arrangement, so the test stops if it differs.
    ASSERT_EQ(taxonOrder(m), "C D A B");
    EXPECT_EQ(m.primeOutgroup, 2);
    EXPECT_EQ(m.outgroup[2], 1);
    EXPECT_EQ(m.taxonDeactivated[3], 1);
    EXPECT_EQ(m.groups[0].members[0], 1);
}

TEST(Moves, SelectedCharactersGoToTheBeginningTheEndOrAfterTheCursor) {
    struct Case {
        const char* name;
        MoveWhere where;
        std::vector<int> selected;
        int cursor;
        std::string order;
        int cursorAfter;
    };
    // In the first case the selected 1 and 4 land at places 2 and 3, so the cursor becomes 1. With
    // 2 and 3 selected and the cursor on 3, nothing moves, yet the cursor still goes to 1, just
    // before the selection. With the selection at place 0 there is nothing before it and the
    // cursor stays at 0. Moves to the beginning or the end keep the cursor's number.
    const Case cases[] = {
        {"after the cursor",            MoveWhere::afterCursor, {1, 4}, 2, "0 2 1 4 3 5", 1},
        {"beginning",                   MoveWhere::beginning,   {1, 4}, 2, "1 4 0 2 3 5", 2},
        {"end",                         MoveWhere::end,         {1, 4}, 2, "0 2 3 5 1 4", 2},
        {"after the last",              MoveWhere::afterCursor, {0, 2}, 5, "1 3 4 5 0 2", 3},
        {"after a selected cursor",     MoveWhere::afterCursor, {2, 3}, 3, "0 1 2 3 4 5", 1},
        {"after the cursor before all", MoveWhere::afterCursor, {0},    0, "0 1 2 3 4 5", 0},
        {"none selected",               MoveWhere::afterCursor, {},     3, "0 1 2 3 4 5", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One row counts up and the other down, so for a character that began at was the cells
        // must be was and 5 - was. Cells moved differently from their character would show in both
        // rows.
        core::DataMatrix m = matrixOf({"A 012345", "B 543210"});
        test::nameCharacters(m);
        test::selectCharacters(m, c.selected);
        int cursor = c.cursor, first = 0;
        (void)move_characters(m, c.where, cursor, first, 65);
        EXPECT_EQ(characterOrder(m), c.order);
        EXPECT_EQ(cursor, c.cursorAfter);
        for (int ch = 0; ch < m.nchar; ++ch) {
            const int was = m.characters[ch].name[0] - '0';
            EXPECT_EQ(m.codes[0][ch], '0' + was);
            EXPECT_EQ(m.codes[1][ch], '5' - was);
        }
    }
}

TEST(Moves, TheCursorOutOfSightBecomesTheFirstCharacterShown) {
    core::DataMatrix m = matrixOf({"A 0123456789", "B 0123456789"});
    test::selectCharacters(m, {9});
    // Four characters are shown from 5, that is 5 to 8. Moving 9 behind 7 puts it at place 8 and
    // the cursor at 7, still in sight, so first keeps its value.
    int cursor = 7, first = 5;
    (void)move_characters(m, MoveWhere::afterCursor, cursor, first, 4);
    EXPECT_EQ(cursor, 7);
    EXPECT_EQ(first, 5);
    test::selectCharacters(m, {0});
    cursor = 1;
    (void)move_characters(m, MoveWhere::afterCursor, cursor, first, 4);
    // Character 0 goes behind character 1, to place 1, which puts the cursor at 0. That is below
    // 5, so the view follows it.
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(first, 0);
}

TEST(Moves, CellsOfDeletedTaxaMoveWithTheirCharacters) {
    core::DataMatrix m = matrixOf({"A 012", "B 012", "C 012", "D 012"});
    m.ntax = 3;  // D deleted, still held
    test::selectCharacters(m, {2});
    int cursor = 0, first = 0;
    (void)move_characters(m, MoveWhere::beginning, cursor, first, 65);
    // Character 2 goes first, so the order is 2 0 1. The row past ntax has to follow it like the
    // counted rows.
    EXPECT_EQ(m.codes[3].substr(0, 3), "201");
}

}  // namespace
}  // namespace nuxa
