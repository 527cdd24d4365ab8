/*
 * Drives the readers of the ccode, outgroup, taxon code, cnames and tread sections with short
 * texts and compares the matrix, the reported errors and the hook calls with expected values. A
 * test first reads an xread matrix into a RecordingReader, since scopes are checked against the
 * numbers of characters and taxa. It then passes a bare body to a typed-command function such as
 * readCcodeText, or a whole section to rr.read as a file would have it. Results are mostly
 * compared as strings of digits, where position n stands for character or taxon n. The Flavour
 * given to the reader decides which syntax is accepted.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/reader/reader.h"
#include "core/reader/reader_test_support.h"

namespace core {
namespace {

// A matrix of `ntax` taxa by `nchar` characters, all cells 0.
void readBlankMatrix(RecordingReader& rr, int nchar, int ntax) {
    // With nchar 10 and ntax 4 this starts "xread 10 4" and goes on with the rows "taxon0
    // 0000000000" to "taxon3 0000000000". Characters and taxa are numbered from 0, so the highest
    // valid scopes are then 9 and 3.
    std::string text = "xread " + std::to_string(nchar) + " " + std::to_string(ntax) + "\n";
    for (int t = 0; t < ntax; ++t)
        text += "taxon" + std::to_string(t) + " " + std::string(nchar, '0') + "\n";
    text += ";\n";
    // ASSERT in a helper returns from the helper alone: the calling test is marked as failed but
    // runs on, with whatever matrix it has.
    ASSERT_EQ(rr.read(text).error, Error::none);
}

// The pointer to member lets one helper serve nonadditive, deactivated and selected alike. A field
// must hold 0 to 9 to give one readable digit; weights go higher and are compared as numbers
// instead.
std::string flags(const DataMatrix& m, std::uint8_t CharacterInfo::*field) {
    std::string s;
    for (int c = 0; c < m.nchar; ++c) s += static_cast<char>('0' + m.characters[c].*field);
    return s;
}

TEST(Ccode, CodesApplyToTheScopesThatFollowThem) {
    struct Case {
        std::string_view body;
        std::string nonadditive, deactivated;
        int weight0, weight9;
    };
    // Codes pile up until a scope comes, and the first code after a scope starts a new pile. In
    // "-] 8." both codes therefore reach characters 8 and 9, while in "+ 0 3.5 - 2" the "-"
    // touches character 2 alone. A missing end of a scope means the first or last character: ".3"
    // is 0 to 3, "8." is 8 to 9 and "." is the whole matrix. The number after "/" is the weight
    // even across a blank, so "/ 2 9" gives character 9 the weight 2.
    const Case cases[] = {
        {"+ 0 3.5 - 2",         "0010000000", "0000000000", 1,   1},
        {"- .",                 "1111111111", "0000000000", 1,   1},
        {"-] 8.",               "0000000011", "0000000011", 1,   1},
        {"- .3 + 1.2",          "1001000000", "0000000000", 1,   1},
        {"/3 .",                "0000000000", "0000000000", 3,   3},
        {"/ 2 9",               "0000000000", "0000000000", 1,   2},
 // Published files write every character's codes together.
        {"-[/1 0 -[/2 1 ]/4 9", "1100000000", "0000000001", 1,   4},
        {"/300 0",              "0000000000", "0000000000", 255, 1}, // weights are bytes
        {"- 1.2.4",             "0111100000", "0000000000", 1,   1}, // the last point divides
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // A new reader and matrix for each case, because codes stay in the matrix and would show
        // up in the next case's flags.
        RecordingReader rr(Flavour::tree);
        readBlankMatrix(rr, 10, 4);
        ASSERT_EQ(readCcodeText(rr.reader, rr.matrix, c.body), Error::none);
        EXPECT_EQ(flags(rr.matrix, &CharacterInfo::nonadditive), c.nonadditive);
        EXPECT_EQ(flags(rr.matrix, &CharacterInfo::deactivated), c.deactivated);
        EXPECT_EQ(rr.matrix.characters[0].weight, c.weight0);
        EXPECT_EQ(rr.matrix.characters[9].weight, c.weight9);
    }
}

TEST(Ccode, ErrorsAndTheirReports) {
    struct Case {
        std::string_view text;  // after "ccode" in a file
        Error expected;
        std::string_view message;
    };
    // With 10 characters the last valid scope is 9, so "9.10" fails on its end alone. A scope that
    // is no number, or is too large for a 32-bit integer, is also out of bounds, whereas a scope
    // with no code before it is a ccode error. The two unfinished texts differ by a trailing
    // blank: "+ 3 " gives error 12, and "+ 3", which ends right at the scope, gives error 6.
    const Case cases[] = {
        {" + 12;",             Error::scopeOutOfBounds, "ERROR 15: SCOPE OUT OF BOUNDS : CCODE @ ;"},
        {" 3 + 4;",            Error::ccode,            "ERROR 12: CCODE : CCODE @  "              },
        {" + x;",              Error::scopeOutOfBounds, "ERROR 15: SCOPE OUT OF BOUNDS : CCODE @ ;"},
        {" + 3 ",              Error::ccode,            "ERROR 12: CCODE : CCODE @  "              },
        {" + 3",               Error::missingSemicolon, "ERROR 6: MISSING SEMICOLON : CCODE @  "   },
        {" + 9.10;",           Error::scopeOutOfBounds, "ERROR 15: SCOPE OUT OF BOUNDS : CCODE @ ;"},
        {" + 99999999999999;", Error::scopeOutOfBounds,
         "ERROR 15: SCOPE OUT OF BOUNDS : CCODE @ ;"                                               },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingReader rr(Flavour::tree);
        readBlankMatrix(rr, 10, 4);
        EXPECT_EQ(rr.read(std::string("ccode") + std::string(c.text)).error, c.expected);
        EXPECT_EQ(rr.reader.lastMessage, c.message);
    }
}

TEST(Ccode, BadWeightIsError5ThenError12) {
    RecordingReader rr(Flavour::editor, true);
    readBlankMatrix(rr, 10, 4);
    // Two errors are reported for the one bad weight, but the return value carries just the
    // second. Error 5 can be seen only in the recorded lists, whose order is checked too.
    EXPECT_EQ(readCcodeText(rr.reader, rr.matrix, "/x 3"), Error::ccode);
    EXPECT_EQ(rr.bugchecks, (std::vector<int>{5, 12}));
    EXPECT_EQ(rr.messages.size(), 2u);
}

TEST(Ccode, TreeProgramFollowsWeightChanges) {
    RecordingReader rr(Flavour::tree);
    readBlankMatrix(rr, 4, 4);
    std::vector<std::string> changes;
    int recomputed = 0;
    // The hook receives the character, its old weight and its new one, recorded here as "1:1>2".
    // Both lambdas capture locals by reference, so they may be called only while this test's
    // variables exist.
    rr.reader.hooks.weightChanged = [&](int c, int o, int n) {
        changes.push_back(std::to_string(c) + ":" + std::to_string(o) + ">" + std::to_string(n));
    };
    rr.reader.hooks.codesChanged = [&] { ++recomputed; };
    // Characters 1 and 2 go from weight 1 to 2 and are told one by one. Character 0 is given the
    // weight 1 it already has, so no call is made for it. codesChanged comes once for the whole
    // text, not once for each of its two scopes.
    ASSERT_EQ(readCcodeText(rr.reader, rr.matrix, "/2 1.2 /1 0"), Error::none);
    EXPECT_EQ(changes, (std::vector<std::string>{"1:1>2", "2:1>2"}));
    EXPECT_EQ(recomputed, 1);
}

TEST(Ccode, EditorSelectsAndScopesOverTheSelection) {
    RecordingReader rr(Flavour::editor);
    readBlankMatrix(rr, 6, 4);
    // "(" works as a code here: it selects the scope that follows, characters 1, 3 and 4, and the
    // later commands build on that selection.
    ASSERT_EQ(readCcodeText(rr.reader, rr.matrix, "( 1 3.4"), Error::none);
    EXPECT_EQ(flags(rr.matrix, &CharacterInfo::selected), "010110");
    // A "(" after codes that wait for a scope is the selection itself.
    ASSERT_EQ(readCcodeText(rr.reader, rr.matrix, "] ( - )"), Error::none);
    // "]" was waiting for a scope, so "(" stood for the selected characters 1, 3 and 4 and did not
    // change the selection.
    EXPECT_EQ(flags(rr.matrix, &CharacterInfo::deactivated), "010110");
    // In the same way ")" after a waiting "-" stands for the characters that are not selected: 0,
    // 2 and 5.
    EXPECT_EQ(flags(rr.matrix, &CharacterInfo::nonadditive), "101001");
    // With no code waiting, ")" is a code again and takes character 3 out of the selection, which
    // leaves 1 and 4.
    ASSERT_EQ(readCcodeText(rr.reader, rr.matrix, ") 3"), Error::none);
    EXPECT_EQ(flags(rr.matrix, &CharacterInfo::selected), "010010");
    // The tree program knows no selection.
    RecordingReader tree(Flavour::tree);
    readBlankMatrix(tree, 6, 4);
    EXPECT_EQ(readCcodeText(tree.reader, tree.matrix, "( 1"), Error::ccode);
}

// One digit for each taxon in matrix order; the tests compare primeOutgroup separately, as it does
// not show here.
std::string outgroupFlags(const DataMatrix& m) {
    std::string s;
    for (int t = 0; t < m.ntax; ++t) s += static_cast<char>('0' + m.outgroup[t]);
    return s;
}

TEST(Outgroup, ModesScopesAndPrime) {
    struct Case {
        std::string_view body;
        Error expected;
        std::string flags;
        int prime;
    };
    // A scope needs no code before it, unlike in ccode: "0 2" alone puts taxa 0 and 2 in the
    // outgroup. "[1.3 ] 2" adds 1 to 3 and then takes 2 out, leaving "01010". "/" makes its taxon
    // the prime outgroup and a member as well, and a scope after it joins as an ordinary member,
    // so "/ 3 0" gives "10010" with prime 3. With five taxa, 5 is out of bounds and neither the
    // flags nor the prime change. A mode without a scope and an empty body are both outgroup
    // errors.
    const Case cases[] = {
        {"0 2",      Error::none,             "10100", noPrimeOutgroup},
        {"[1.3 ] 2", Error::none,             "01010", noPrimeOutgroup},
        {"=4",       Error::none,             "00001", noPrimeOutgroup},
        {"/3",       Error::none,             "00010", 3              },
        {"/ 3 0",    Error::none,             "10010", 3              },
        {"/5",       Error::scopeOutOfBounds, "00000", noPrimeOutgroup},
        {"[7",       Error::scopeOutOfBounds, "00000", noPrimeOutgroup},
        {"x",        Error::outgroup,         "00000", noPrimeOutgroup},
        {"[",        Error::outgroup,         "00000", noPrimeOutgroup},
        {"",         Error::outgroup,         "00000", noPrimeOutgroup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        RecordingReader rr(Flavour::tree);
        readBlankMatrix(rr, 2, 5);
        EXPECT_EQ(readOutgroupText(rr.reader, rr.matrix, c.body), c.expected);
        EXPECT_EQ(outgroupFlags(rr.matrix), c.flags);
        EXPECT_EQ(rr.matrix.primeOutgroup, c.prime);
    }
}

TEST(Outgroup, EditorNamesTaxaByTheBeginningOfTheirNames) {
    RecordingReader rr(Flavour::editor);
    ASSERT_EQ(rr.read("xread 1 3 Homo_sapiens 0 Homo_erectus 1 Pan 0 ;").error, Error::none);
    // "Homo_e" is enough to tell taxon 1 from Homo_sapiens, and "Pan" is taxon 2, hence "011". A
    // name that no taxon begins with is reported as a scope out of bounds, not as a syntax error.
    EXPECT_EQ(readOutgroupText(rr.reader, rr.matrix, "[Homo_e Pan"), Error::none);
    EXPECT_EQ(outgroupFlags(rr.matrix), "011");
    EXPECT_EQ(readOutgroupText(rr.reader, rr.matrix, "[Gorilla"), Error::scopeOutOfBounds);
    RecordingReader tree(Flavour::tree);
    ASSERT_EQ(tree.read("xread 1 2 Homo 0 Pan 0 ;").error, Error::none);
    // The tree flavour takes numbers only, so even the full name of an existing taxon fails here.
    EXPECT_EQ(readOutgroupText(tree.reader, tree.matrix, "[Pan"), Error::scopeOutOfBounds);
}

TEST(Outgroup, InAFile) {
    RecordingReader rr(Flavour::tree);
    // The section keyword may be shortened to "o". The first command makes taxon 3 prime and adds
    // taxon 1; the second works on that result and removes 1, leaving "0001". The prime outgroup
    // set by the first is still there afterwards.
    ASSERT_EQ(rr.read("xread 1 4 a 0 b 0 c 0 d 1 ; o /3 1; outgroup ] 1 ;").error, Error::none);
    EXPECT_EQ(outgroupFlags(rr.matrix), "0001");
    EXPECT_EQ(rr.matrix.primeOutgroup, 3);
}

TEST(TaxonCodes, DeactivateSelectAndGroup) {
    RecordingReader rr(Flavour::editor);
    readBlankMatrix(rr, 2, 6);
    DataMatrix& m = rr.matrix;
    // The four commands work on one matrix in turn, so the flags checked at the end are their
    // combined result. This first one deactivates taxa 1, 3 and 4.
    ASSERT_EQ(readTaxonCodesText(rr.reader, m, "] 1 3.4"), Error::none);
    ASSERT_EQ(readTaxonCodesText(rr.reader, m, "( 0 1 + 5 /2 }"), Error::none);
    // "{" takes a group's name, with or without a blank before it, and the scopes after it become
    // members until the next code. One text can thus fill several groups.
    ASSERT_EQ(readTaxonCodesText(rr.reader, m, "{ beetles 0 2 {moths 4 5"), Error::none);
    // A name already in use adds to its group: beetles had 0 and 2 and now gains 5, and the number
    // of groups stays at two. "[ (" then activates the selected taxa, which brings taxon 1 back,
    // while 3 and 4 are not selected and stay deactivated.
    ASSERT_EQ(readTaxonCodesText(rr.reader, m, "{beetles 5 [ ("), Error::none);
    std::string deactivated, selected;
    for (int t = 0; t < 6; ++t) {
        deactivated += static_cast<char>('0' + m.taxonDeactivated[t]);
        selected += static_cast<char>('0' + m.taxonSelected[t]);
    }
    EXPECT_EQ(deactivated, "000110");  // "[" on the selection 0, 1 and 5
    EXPECT_EQ(selected, "110000");     // "+" after a scope started a new group
    ASSERT_EQ(m.groups.size(), 2u);
    EXPECT_EQ(m.groups[0].name, "beetles");
    EXPECT_EQ(m.groups[1].name, "moths");
    // The member flags are sized by the matrix's taxon capacity, not by its present number of
    // taxa, so a loop over taxa must stop at the taxon count, as the one below does.
    EXPECT_EQ(m.groups[0].members.size(), static_cast<std::size_t>(m.taxonCapacity));
    std::string beetles, moths;
    for (int t = 0; t < 6; ++t) {
        beetles += static_cast<char>('0' + m.groups[0].members[t]);
        moths += static_cast<char>('0' + m.groups[1].members[t]);
    }
    EXPECT_EQ(beetles, "101001");
    EXPECT_EQ(moths, "000011");
}

TEST(TaxonCodes, ErrorsReportAsCcode) {
    RecordingReader rr(Flavour::editor);
    readBlankMatrix(rr, 2, 6);
    // Taxon codes share the ccode rule that a scope needs a code before it, and their errors carry
    // the CCODE section name. With six taxa the first scope out of bounds is 6.
    EXPECT_EQ(readTaxonCodesText(rr.reader, rr.matrix, "3"), Error::ccode);
    EXPECT_EQ(rr.reader.lastMessage, "ERROR 12: CCODE : CCODE @ ;");
    EXPECT_EQ(readTaxonCodesText(rr.reader, rr.matrix, "] 6"), Error::scopeOutOfBounds);
    EXPECT_EQ(rr.reader.lastMessage, "ERROR 15: SCOPE OUT OF BOUNDS : CCODE @ ;");
}

TEST(Cnames, NamesCharactersAndStates) {
    RecordingReader rr(Flavour::editor);
    readBlankMatrix(rr, 5, 4);
    DataMatrix& m = rr.matrix;
    ASSERT_EQ(readCnamesEntry(rr.reader, m, "{3 Tmp old;"), Error::none);
    ASSERT_EQ(readCnamesEntry(rr.reader, m, "{2 Wing absent present;"), Error::none);
    // "{+" means the character after the one named last: after "{2" it is 3, and the next "{+" is
    // 4. A word that begins with a double quote keeps what is there, so state 0 stays "old" while
    // the name changes from "Tmp" to "Leg" and state 1 becomes "long".
    ASSERT_EQ(readCnamesEntry(rr.reader, m, "{+ Leg \"x long;"), Error::none);
    ASSERT_EQ(readCnamesEntry(rr.reader, m, "{+ \"keep y;"), Error::none);
    EXPECT_EQ(m.characters[2].name, "Wing");
    EXPECT_EQ(m.characters[2].stateNames[0], "absent");
    EXPECT_EQ(m.characters[2].stateNames[1], "present");
    EXPECT_EQ(m.characters[3].name, "Leg");
    EXPECT_EQ(m.characters[3].stateNames[0], "old");
    EXPECT_EQ(m.characters[3].stateNames[1], "long");
    // The count is the number of the highest named state, not how many have names: states 0 and 1
    // are named here and it is 1.
    EXPECT_EQ(m.characters[3].namedStateCount, 1);
    // Keeping a name that was never given leaves it empty; the quoted word itself is not stored.
    EXPECT_EQ(m.characters[4].name, "");
    EXPECT_EQ(m.characters[4].stateNames[0], "y");
    // A range gives the same name and state names to each of its characters, so character 1 is
    // checked as the far end of "0.1".
    ASSERT_EQ(readCnamesEntry(rr.reader, m, "{0.1 pair a_b c-d/e;"), Error::none);
    EXPECT_EQ(m.characters[1].name, "pair");
    EXPECT_EQ(m.characters[1].stateNames[1], "c-d/e");  // entries split at white space only
}

TEST(Cnames, MoreThanTenStatesKeepTheFirstTen) {
    RecordingReader rr(Flavour::tree);
    readBlankMatrix(rr, 2, 4);
    ASSERT_EQ(
        readCnamesEntry(rr.reader, rr.matrix, "{0 many s0 s1 s2 s3 s4 s5 s6 s7 s8 s9 s10 s11;"),
        Error::none);
    // Twelve names are given; s10 and s11 are dropped without an error. The count ends at 9, the
    // number of the last state kept, and the empty name of character 1 shows that nothing ran over
    // into the next character.
    EXPECT_EQ(rr.matrix.characters[0].stateNames[9], "s9");
    EXPECT_EQ(rr.matrix.characters[0].namedStateCount, 9);
    EXPECT_TRUE(rr.matrix.characters[1].name.empty());
}

TEST(Cnames, Errors) {
    struct Case {
        std::string_view entry;
        Error expected;
    };
    // The scope must follow "{" directly, so a blank before it makes a bad entry. The matrix has
    // characters 0 and 1, so "0.9" fails on its end although its start is valid. After each of
    // these entries character 1 must still have no name.
    const Case cases[] = {
        {"{x name;",   Error::cnamesBadEntry  },
        {"{ 0 name;",  Error::cnamesBadEntry  },
        {"{5 name;",   Error::scopeOutOfBounds},
        {"{0.9 name;", Error::scopeOutOfBounds},
        {"{1name;",    Error::none            }, // glued scope: the entry is dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        RecordingReader rr(Flavour::tree);
        readBlankMatrix(rr, 2, 4);
        EXPECT_EQ(readCnamesEntry(rr.reader, rr.matrix, c.entry), c.expected);
        EXPECT_TRUE(rr.matrix.characters[1].name.empty());
    }
    RecordingReader empty(Flavour::tree);
    EXPECT_EQ(readCnamesEntry(empty.reader, empty.matrix, "{0 name;"), Error::cnamesWithoutMatrix);
    // Without a matrix the error is returned but no message is made, so a caller has to look at
    // the return value.
    EXPECT_EQ(empty.reader.lastMessage, "");
    RecordingReader last(Flavour::tree);
    readBlankMatrix(last, 2, 4);
    ASSERT_EQ(readCnamesEntry(last.reader, last.matrix, "{1 b;"), Error::none);
    // Character 1 is the last of the two, so "{+" steps to 2 and is out of bounds; it does not
    // wrap around to 0.
    EXPECT_EQ(readCnamesEntry(last.reader, last.matrix, "{+ c;"), Error::scopeOutOfBounds);
}

TEST(Cnames, EntriesMadeWhileRunningAreCounted) {
    RecordingReader rr(Flavour::tree);
    readBlankMatrix(rr, 2, 4);
    ASSERT_EQ(readCnamesEntry(rr.reader, rr.matrix, "{0 first;"), Error::none);
    // Entries are counted and kept only while this flag is set, so "{0 first;" above leaves no
    // trace in the lists. The kept line ends with the semicolon, and the text after it is left
    // out.
    rr.reader.running = true;
    ASSERT_EQ(readCnamesEntry(rr.reader, rr.matrix, "{1 second x;  trailing"), Error::none);
    EXPECT_EQ(rr.reader.editedNames, 1);
    EXPECT_EQ(rr.reader.editedNameLines, std::vector<std::string>{"{1 second x;"});
}

TEST(Tread, TreesGoToTheStoreAsTokensWithTheirNames) {
    RecordingReader rr(Flavour::tree);
    // The semicolon inside the quotes does not end the command. The quoted name reaches the store
    // whole, and the part between the dollar signs is also handed over as settings text. A "*"
    // parts the trees.
    ASSERT_EQ(rr.read("xread 1 4 a 0 b 0 c 0 d 1 ;\n"
                      "tread 'first $HOM 1;$' ((0 1)(2 3)) * (0 (1 (2 3 *\n;")
                  .error,
              Error::none);
    constexpr int o = openGroupToken, c = closeGroupToken;
    ASSERT_EQ(rr.trees.size(), 2u);
    EXPECT_EQ(rr.trees[0], (std::vector<int>{o, o, 0, 1, c, o, 2, 3, c, c}));
    // The second tree is stored as it was written, with three opening tokens and no closing ones:
    // the missing parentheses before "*" are neither an error nor filled in.
    EXPECT_EQ(rr.trees[1], (std::vector<int>{o, 0, o, 1, o, 2, 3}));
    EXPECT_EQ(rr.treeNames[0], "first $HOM 1;$");
    EXPECT_EQ(rr.settingsTexts, std::vector<std::string>{"HOM 1;"});
    EXPECT_NE(rr.console.find("((0 1 )(2 3 ))\n"), std::string::npos);
}

TEST(Tread, BadTreesAreError13) {
    // With taxa 0 to 3 these are, in order, a taxon out of range, a taxon used twice, a taxon
    // outside the parentheses, and a text that ends inside a tree.
    const char* bodies[] = {"(0 1 4);", "(0 1 1);", "0 (1 2 3);", "(0 1"};
    const Error expected[] = {Error::tread, Error::tread, Error::tread, Error::tread};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(bodies[i]);
        RecordingReader rr(Flavour::tree);
        readBlankMatrix(rr, 1, 4);
        EXPECT_EQ(rr.read(std::string("tread ") + bodies[i]).error, expected[i]);
        EXPECT_TRUE(rr.trees.empty());
    }
}

// Other programs write trees with the taxa's names: they are read as the
// numbers they stand for, an underscore for a blank; a name no taxon has,
// or one named twice, is error 13 naming it.
TEST(Tread, TaxaNamedInsteadOfNumbered) {
    constexpr int o = openGroupToken, c = closeGroupToken;
    RecordingReader rr(Flavour::tree);
    // Names and numbers may be mixed in one tree, as the 3 beside Gamma shows. The store and the
    // console get numbers in either case.
    ASSERT_EQ(rr.read("xread 1 4 Alpha 0 Beta_two 0 Gamma 0 Delta 1 ;\n"
                      "tread (Alpha (Beta_two (Gamma 3)));\n")
                  .error,
              Error::none);
    ASSERT_EQ(rr.trees.size(), 1u);
    EXPECT_EQ(rr.trees[0], (std::vector<int>{o, 0, o, 1, o, 2, 3, c, c, c}));
    EXPECT_NE(rr.console.find("(0 (1 (2 3 )))\n"), std::string::npos) << rr.console;
    struct Case {
        const char* body;
        const char* inLocation;
    };
    // The whole name is needed: "Beta" does not find Beta_two, unlike in the editor's outgroup
    // command, where the beginning of a name is enough.
    const Case cases[] = {
        {"(Alpha (Beta (Gamma Delta)));",  "NO TAXON IS NAMED Beta"     },
        {"(Alpha (Alpha (Gamma Delta)));", "TAXON Alpha TWICE IN A TREE"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.body);
        // The reader is used again on purpose: the tread text has no matrix of its own and needs
        // the taxon names read above. The name at fault is in lastLocation, not in the fixed error
        // message.
        EXPECT_EQ(rr.read(std::string("tread ") + k.body).error, Error::tread);
        EXPECT_NE(rr.reader.lastLocation.find(k.inLocation), std::string::npos)
            << rr.reader.lastLocation;
    }
}

TEST(Tread, StoreErrorsAreReported) {
    RecordingReader rr(Flavour::tree);
    readBlankMatrix(rr, 1, 4);
    // This hook refuses the first tree. The text does have its semicolon, so error 6 can only come
    // from the hook, which shows that a store error is returned unchanged and reported under
    // TREAD.
    rr.reader.hooks.storeTree = [](const std::vector<int>&, std::string_view) {
        return Error::missingSemicolon;
    };
    EXPECT_EQ(rr.read("tread (0 1) (2 3);").error, Error::missingSemicolon);
    EXPECT_EQ(rr.reader.lastMessage, "ERROR 6: MISSING SEMICOLON : TREAD @ ;");
}

}  // namespace
}  // namespace core
