// NEXUS files as both programs read them: the forms of a matrix, what the
// sets and assumptions map onto, the trees, and the errors with their line
// and taxon.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdio>

#include "core/reader/matrix_file.h"
#include "core/reader/reader.h"
#include "core/reader/reader_test_support.h"

namespace core {
namespace {

// Tests whose result should not hang on the program loop over this, with a new reader for each
// pass, so nothing read under one flavour is left for the other.
constexpr Flavour bothFlavours[] = {Flavour::tree, Flavour::editor};

// The leading blank lets the name be appended straight to a case's description, as in "interleaved
// ... tree", so a failure's trace shows both the case and the flavour.
std::string flavourName(Flavour f) {
    return f == Flavour::tree ? " tree" : " editor";
}

// The rows as the editor holds them; the tree program holds a gap as
// missing.
std::vector<std::string> rowsOf(const DataMatrix& m) {
    // One string for each taxon in matrix order. A cell with several states comes out as a
    // bracketed group, so a row's text can be longer than its number of characters: the four cells
    // 2, {01}, (12) and 0 give "2[01][12]0".
    std::vector<std::string> rows;
    for (int t = 0; t < m.ntax; ++t) rows.push_back(rowText(m, t));
    return rows;
}
std::vector<std::string> asTreeRows(std::vector<std::string> rows) {
    for (std::string& row : rows)
        for (char& c : row)
            if (c == '-') c = '?';
    return rows;
}

// Copies just the first ntax names, so entries held beyond ntax do not upset the comparison. The
// vector must hold at least ntax names.
std::vector<std::string> namesOf(const DataMatrix& m) {
    return {m.taxonNames.begin(), m.taxonNames.begin() + m.ntax};
}

// Each text is read from scratch and compared as names and rows. States are shown by their place
// among the symbols, not by the letter in the file: with SYMBOLS="abc" the row aBc gives 012, and
// under DATATYPE=PROTEIN the letter Y, twentieth from zero as 19, gives J. A gap is shown as '-'
// whatever sign the file declares for it.
TEST(Nexus, MatrixFormsReadAsTheirCells) {
    struct Case {
        const char* what;
        const char* text;
        // Expected in the order the matrix keeps. A taxa block before the matrix sets that order,
        // even when the rows come otherwise; one after the matrix does not change it, so P, Q
        // stays P, Q though the later labels say Q P.
        std::vector<std::string> names;
        // A matchchar is resolved against the first taxon's cell in the same column: with A 01
        // then 10, the pieces "1." and "0." of C give 11 and 00, hence 1100. In the transposed
        // case CHARLABELS orders the columns, so wing 110 comes before leg 012 and the taxa read
        // 10, 11, 02.
        std::vector<std::string> rows;  // as the editor holds them
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"a data block, polymorphism in both brackets, missing and gap",
         "#NEXUS\nBEGIN DATA;\n DIMENSIONS NTAX=3 NCHAR=5;\n FORMAT SYMBOLS=\"012\" MISSING=? GAP=-;\n"
         " MATRIX\n  A 0120?\n  B 1?-21\n  C 2{01}(12)0{0 1}\n ;\nEND;\n",
         {"A", "B", "C"}, {"0120?", "1?-21", "2[01][12]0[01]"}},
        {"case ignored in keywords, blanks and tabs between cells, - a gap without GAP",
         "#nexus\nbegin data; dimensions ntax=2 nchar=3; format symbols=\"01\" missing=?;\n"
         "matrix\nx\t0 1\t?\ny 1 - 0\n;\nend;\n",
         {"x", "y"}, {"01?", "1-0"}},
        {"a taxa block first, rows in another order, found by name",
         "#NEXUS\nBEGIN TAXA; DIMENSIONS NTAX=3; TAXLABELS Alpha Beta Gamma; END;\n"
         "BEGIN CHARACTERS; DIMENSIONS NCHAR=2; FORMAT SYMBOLS=\"01\";\n"
         "MATRIX\nGamma 11\nalpha 00\nBeta 01\n;\nEND;\n",
         {"Alpha", "Beta", "Gamma"}, {"00", "01", "11"}},
        {"a taxa block after the matrix",
         "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=2; MATRIX\nP 01\nQ 10\n;\nEND;\n"
         "BEGIN TAXA; DIMENSIONS NTAX=2; TAXLABELS Q P; END;\n",
         {"P", "Q"}, {"01", "10"}},
        {"interleaved, the last line ended by its semicolon",
         "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=6; FORMAT INTERLEAVE SYMBOLS=\"012\";\n"
         "MATRIX\nA 012\nB 210\n\nA 00\nB 11\n\nA 2\nB 2;\nEND;\n",
         {"A", "B"}, {"012002", "210112"}},
        {"interleave=yes and a matchchar",
         "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=3 NCHAR=4; FORMAT INTERLEAVE=YES MATCHCHAR=.;\n"
         "MATRIX\nA 01\nB .1\nC 1.\nA 10\nB ..\nC 0.\n;\nEND;\n",
         {"A", "B", "C"}, {"0110", "0110", "1100"}},
        {"quoted names with blanks and quotes, underscores, nested and output comments",
         "#NEXUS [written [by hand]]\n[!a note for the screen]\nBEGIN DATA;\n"
         "DIMENSIONS NTAX=3 NCHAR=3;\nMATRIX\n'Homo sapiens' 0[a cell note]10\n"
         "Pan_troglodytes [left [out]] 111\n'O''Brien''s ape' 000\n;\nEND;\n",
         {"Homo sapiens", "Pan troglodytes", "O'Brien's ape"}, {"010", "111", "000"}},
        {"a row over several lines",
         "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=6;\nMATRIX\nA 010\n  101\nB\n 111000\n;\nEND;\n",
         {"A", "B"}, {"010101", "111000"}},
        {"letter symbols, case ignored, and a range of symbols",
         "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=3; FORMAT SYMBOLS=\"abc\";\n"
         "MATRIX\nA aBc\nB CbA\n;\nEND;\n"
         "BEGIN DATA; DIMENSIONS NTAX=1 NCHAR=1; MATRIX Z 0; END;\n",
         {"A", "B"}, {"012", "210"}},
        {"symbols spaced, and spelled as a range",
         "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=4; FORMAT SYMBOLS=\"0~3\" GAP=*;\n"
         "MATRIX\nA 0123\nB 3*2?\n;\nEND;\n",
         {"A", "B"}, {"0123", "3-2?"}},
        {"respectcase: a and A are two states",
         "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=2; FORMAT RESPECTCASE SYMBOLS=\"aA\";\n"
         "MATRIX\nX aA\nY Aa\n;\nEND;\n",
         {"X", "Y"}, {"01", "10"}},
        {"equate to a set and to missing",
         "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=3; FORMAT SYMBOLS=\"01\" EQUATE=\"P=(01) U=?\";\n"
         "MATRIX\nA 0P1\nB U1p\n;\nEND;\n",
         {"A", "B"}, {"0[01]1", "?1[01]"}},
        {"DNA: ACGT as states 0-3, ambiguity codes as sets, N as missing",
         "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=6; FORMAT DATATYPE=DNA GAP=- MISSING=?;\n"
         "MATRIX\nA ACGTRN\nB acgt-y\n;\nEND;\n",
         {"A", "B"}, {"0123[02]?", "0123-[13]"}},
        {"protein: twenty states and a stop, B as D or N",
         "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=4; FORMAT DATATYPE=PROTEIN;\n"
         "MATRIX\nA ACYB\nB W*X?\n;\nEND;\n",
         {"A", "B"}, {"01J[2B]", "IK??"}},
        {"transposed: a row a character",
         "#NEXUS\nBEGIN TAXA; DIMENSIONS NTAX=3; TAXLABELS A B C; END;\n"
         "BEGIN CHARACTERS; DIMENSIONS NCHAR=2; FORMAT TRANSPOSE; CHARLABELS wing leg;\n"
         "MATRIX\nleg 012\nwing 110\n;\nEND;\n",
         {"A", "B", "C"}, {"10", "11", "02"}},
        {"no labels: the rows in the taxa block's order",
         "#NEXUS\nBEGIN TAXA; DIMENSIONS NTAX=2; TAXLABELS A B; END;\n"
         "BEGIN CHARACTERS; DIMENSIONS NCHAR=2; FORMAT NOLABELS; MATRIX\n01\n10\n;\nEND;\n",
         {"A", "B"}, {"01", "10"}},
        {"a taxon of the taxa block without a row has its cells missing",
         "#NEXUS\nBEGIN TAXA; DIMENSIONS NTAX=3; TAXLABELS A B C; END;\n"
         "BEGIN CHARACTERS; DIMENSIONS NCHAR=2; MATRIX\nC 01\nA 10\n;\nEND;\n",
         {"A", "B", "C"}, {"10", "??", "01"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (Flavour f : bothFlavours) {
            SCOPED_TRACE(c.what + flavourName(f));
            RecordingReader rr(f);
            const ReadOutcome out = rr.readAs(c.text, "m.nex");
            // ASSERT leaves the whole test at the first text that fails to read, since the matrix
            // compared below would mean nothing. The reader's message and location are printed to
            // show why.
            ASSERT_EQ(out.returnCode(), 0) << rr.reader.lastMessage << "\n"
                                           << rr.reader.lastLocation;
            ASSERT_TRUE(rr.matrix.matrixRead);
            EXPECT_EQ(namesOf(rr.matrix), c.names);
            // The table is written once, for the editor; the tree program's expectation is derived
            // from it, so a new case needs one set of rows.
            EXPECT_EQ(rowsOf(rr.matrix), f == Flavour::tree ? asTreeRows(c.rows) : c.rows);
        }
    }
}

TEST(Nexus, FoundByContentWhateverTheName) {
    // The text opens with the three bytes of a UTF-8 byte order mark, then blanks, before the
    // #Nexus word. Its matrix also stands on one line, with the semicolon right after the last
    // cell.
    const char* text =
        "\xEF\xBB\xBF  #Nexus\nbegin data; dimensions ntax=1 nchar=2; matrix a 01; end;";
    // The names include extensions other than .nex and names without one; each must give the same
    // matrix, so the choice of format cannot rest on the name.
    for (const char* name : {"m.ss", "m.tnt", "matrix", ""}) {
        RecordingReader rr(Flavour::tree);
        ASSERT_EQ(rr.readAs(text, name).returnCode(), 0) << name << rr.reader.lastLocation;
        EXPECT_EQ(rowText(rr.matrix, 0), "01");
    }
}

TEST(Nexus, SetsAndAssumptionsMapOntoTheCodes) {
    // Built as a std::string because the last taxset's name holds a zero byte, which would end a
    // plain C string early. The numbers in the text count characters and taxa from 1, while the
    // codes checked below are indexed from 0.
    const std::string text =
        "#NEXUS\nBEGIN TAXA; DIMENSIONS NTAX=4; TAXLABELS A B 'C d' E; END;\n"
        "BEGIN CHARACTERS; DIMENSIONS NCHAR=8; FORMAT SYMBOLS=\"0123\";\n"
        "CHARSTATELABELS 1 'skull shape' / round 'very long', 2 teeth, 3 / 'a;b$c#' present,"
        " 4 _ / a b c;\n"
        "MATRIX\nA 01230123\nB 12301230\n'C d' 00000000\nE 11111111\n;\nEND;\n"
        "BEGIN ASSUMPTIONS;\n"
        " TYPESET * UNTITLED = ord: 1-3 6, unord: 4 5 7-.;\n"
        " TYPESET other = ord: 8;\n"
        " WTSET * UNTITLED = 2: 1 teeth, 5: 4;\n"
        " EXSET * UNTITLED = 7-8;\n"
        " CHARSET skull = 1-2 4-8\\2;\n"
        " CHARPARTITION * regions = head: skull, body: remainder;\n"
        " TAXSET outgroup = 2 1;\n"
        " TAXSET pair = 'C d' E;\n"
        " ANCSTATES * UNTITLED = 0: 1-8;\n"
        "END;\n"
        // Control bytes in a name: blanks, so the saved name words read back.
        "BEGIN SETS; TAXSET f\x01\x7f" +
        std::string(1, '\0') + "g = A; END;\n";
    for (Flavour f : bothFlavours) {
        SCOPED_TRACE(flavourName(f));
        RecordingReader rr(f);
        ASSERT_EQ(rr.readAs(text, "m.nex").returnCode(), 0) << rr.reader.lastLocation;
        const DataMatrix& m = rr.matrix;
        // Each string gathers one digit per character, so a whole assumption is compared at once
        // and a failure shows which characters differ. That lines up only while every flag and
        // weight is a single digit.
        std::string nonadditive, weights, deactivated;
        for (int c = 0; c < 8; ++c) {
            nonadditive += static_cast<char>('0' + m.characters[c].nonadditive);
            weights += std::to_string(m.characters[c].weight);
            deactivated += static_cast<char>('0' + m.characters[c].deactivated);
        }
        // The starred typeset makes 4, 5, 7 and 8 unordered, with "." standing for the last
        // character, so places 3, 4, 6 and 7 are set. Had "other" applied, its ord: 8 would have
        // cleared the last digit.
        EXPECT_EQ(nonadditive, "00011011");  // the unstarred typeset does not apply
        // Weight 2 goes to character 1 and to the one named teeth, which is character 2; weight 5
        // goes to character 4. Characters the set does not list keep weight 1.
        EXPECT_EQ(weights, "22151111");
        EXPECT_EQ(deactivated, "00000011");
        // Blanks in character and state names become underscores, so each name is a single word.
        EXPECT_EQ(m.characters[0].name, "skull_shape");
        EXPECT_EQ(m.characters[0].stateNames[1], "very_long");
        EXPECT_EQ(m.characters[1].name, "teeth");
        // Character 3 has states but no name before its slash, so the name stays empty and the
        // word after the slash is not taken for it.
        EXPECT_EQ(m.characters[2].name, "");
        // The semicolon, dollar and hash in the quoted state name each become an underscore. Being
        // quoted, the semicolon does not end the command either.
        EXPECT_EQ(m.characters[2].stateNames[0], "a_b_c_");
        EXPECT_EQ(m.characters[2].stateNames[1], "present");
        EXPECT_EQ(m.characters[3].stateNames[2], "c");
        // Sets: skull, then the partition's two parts.
        ASSERT_EQ(m.characterSets.size(), 3u);
        EXPECT_EQ(m.characterSets[0].name, "skull");
        EXPECT_EQ(m.characterSets[1].partition, "regions");
        std::string skull, body;
        // Membership is asked by character and set index: 0 is skull and 2 is body, the second
        // part of the partition.
        for (int c = 0; c < 8; ++c) {
            skull += inCharacterSet(m, c, 0) ? '1' : '0';
            body += inCharacterSet(m, c, 2) ? '1' : '0';
        }
        // The step in 4-8\2 takes 4, 6 and 8, which with 1-2 makes 11010101.
        EXPECT_EQ(skull, "11010101");
        // The remainder is what head leaves over. Head is the charset skull, so body gets 3, 5 and
        // 7, the exact complement of the row above.
        EXPECT_EQ(body, "00101010");
        // The outgroup's first taxon listed is its prime taxon.
        EXPECT_EQ(m.primeOutgroup, 1);
        // The set lists taxa 2 and 1, so A at index 0 belongs to the outgroup and 'C d' at index 2
        // does not.
        EXPECT_EQ(m.outgroup[0], 1);
        EXPECT_EQ(m.outgroup[2], 0);
        // There are three taxsets but two groups: the one named outgroup becomes the outgroup
        // instead of a group.
        ASSERT_EQ(m.groups.size(), 2u);
        EXPECT_EQ(m.groups[0].name, "pair");
        // The three control bytes between f and g, the zero byte among them, give one underscore
        // each.
        EXPECT_EQ(m.groups[1].name, "f___g");
        EXPECT_EQ(m.groups[0].members[2], 1);
        EXPECT_EQ(m.groups[0].members[0], 0);
        // What was passed over is said once.
        ASSERT_EQ(rr.notices.size(), 1u);
        EXPECT_NE(rr.notices[0].find("TYPESET other (NOT MARKED * TO APPLY)"), std::string::npos);
        EXPECT_NE(rr.notices[0].find("ANCSTATES"), std::string::npos);
    }
}

// Three sources decide a character's type: a type the file gives it, then the file's DEFTYPE, then
// the rule for NEXUS or the user's choice. The flags show the outcome; the rules string shows just
// the last of these.
TEST(Nexus, UntypedCharactersAreNonadditiveUnlessTheUserOrTheFileSaysOtherwise) {
    const std::string matrix =
        "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=3; MATRIX\nA 012\nB 210\n;\nEND;\n";
    struct Case {
        const char* what;
        std::string text;
        // byName leaves the format's own rule in force; off is the choice that --additive stands
        // for here, and makes untyped characters additive.
        ReadChoice choice;
        // One digit for each of the three characters, 1 for nonadditive. With DEFTYPE=ord and
        // unord for character 2 it is 010; the step in 1-3\2 orders 1 and 3 and leaves 2 to the
        // rule, again 010. In the vector form, Dollo is held as nonadditive, giving 011.
        const char* expected;
        // The rule the text was read under. It stays NEXUS NONADD even where the file's own
        // assumptions make characters additive.
        const char* rules;
    };
    // clang-format off
    const Case cases[] = {
        {"the format's rule", matrix, ReadChoice::byName, "111", "NEXUS NONADD"},
        {"--additive", matrix, ReadChoice::off, "000", "NEXUS ADD"},
        {"deftype ord", matrix + "BEGIN ASSUMPTIONS; OPTIONS DEFTYPE=ord; CTYPE unord: 2; END;",
         ReadChoice::byName, "010", "NEXUS NONADD"},
        {"ctype with a step", matrix + "BEGIN ASSUMPTIONS; CTYPE ord: 1-3\\2; END;",
         ReadChoice::byName, "010", "NEXUS NONADD"},
        {"a vector", matrix + "BEGIN ASSUMPTIONS; TYPESET * t (VECTOR) = ord unord Dollo; END;",
         ReadChoice::byName, "011", "NEXUS NONADD"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingReader rr(Flavour::tree);
        // Set before the read, since the choice is used while the text is being read.
        rr.reader.nonadditiveChoice = c.choice;
        ASSERT_EQ(rr.readAs(c.text, "m.nex").returnCode(), 0) << rr.reader.lastLocation;
        std::string flags;
        for (int k = 0; k < 3; ++k)
            flags += static_cast<char>('0' + rr.matrix.characters[k].nonadditive);
        EXPECT_EQ(flags, c.expected);
        EXPECT_EQ(rr.matrix.readingRules, c.rules);
    }
}

TEST(Nexus, TreesBecomeTheKeptTrees) {
    // The trees name their taxa by translate numbers, by labels, and with an underscore for a
    // blank, as D_e for 'D e'. The second block has no TRANSLATE of its own, and its last tree
    // leaves a taxon out.
    const std::string text =
        "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=4 NCHAR=2; MATRIX\nA 00\nB 01\nC 11\n'D e' 10\n;\nEND;\n"
        "BEGIN TREES;\n TRANSLATE 1 A, 2 B, 3 C, 4 'D e';\n"
        " TREE * best = [&R] ((1:0.5,2:0.1)90:1,(3,4));\n"
        " TREE two = (A,(B,(C,D_e)));\nEND;\n"
        "BEGIN TREES; TREE three = (((1,2),3),4); TREE partial = ((A,B),C); END;\n";
    RecordingReader tree(Flavour::tree);
    ASSERT_EQ(tree.readAs(text, "m.nex").returnCode(), 0) << tree.reader.lastLocation;
    // Trees from both blocks go into one list in file order, and the incomplete tree is kept as
    // the fourth.
    ASSERT_EQ(tree.trees.size(), 4u);
    EXPECT_EQ(tree.treeNames[0], "best");
    // Taxa are held as indices from 0, so 1 to 4 become 0 to 3. The rooting comment, the branch
    // lengths and the label 90 leave no token behind, and the group tokens alone carry the shape
    // ((0 1)(2 3)).
    const std::vector<int> first = {openGroupToken,  openGroupToken, 0, 1,
                                    closeGroupToken, openGroupToken, 2, 3,
                                    closeGroupToken, closeGroupToken};
    EXPECT_EQ(tree.trees[0], first);
    // Three opening groups come first in (((1,2),3),4), so the fourth token is its first taxon, A.
    EXPECT_EQ(tree.trees[2][3], 0);
    // The tree that leaves D e out is said once.
    ASSERT_FALSE(tree.notices.empty());
    EXPECT_NE(tree.notices.back().find("3 D_e"), std::string::npos);

    // The editor keeps them as tread text for the tree program.
    RecordingReader editor(Flavour::editor);
    ASSERT_EQ(editor.readAs(text, "m.nex").returnCode(), 0);
    // One section for each TREES block, where the tree program's list joins them.
    ASSERT_EQ(editor.matrix.treadSections.size(), 2u);
    // Within a section a star parts one tree from the next and a semicolon ends the last. The taxa
    // are written as indices from 0, just as in the tree program's tokens.
    EXPECT_EQ(editor.matrix.treadSections[0], " 'best' ((0 1)(2 3))\n* 'two' (0(1(2 3)))\n;");
    // The names are kept beside the section by index, with the blank of the quoted label intact,
    // so index 3 in the tree text can be tied to its taxon.
    EXPECT_EQ(editor.matrix.treadTaxonNames[0][3], "D e");
}

TEST(Nexus, OtherBlocksArePassedOverWholeAndToldOnce) {
    // The notes block holds a doubled quote and a semicolon inside a quoted text and closes with
    // endblock, so skipping it must follow quoting and both closing words. Blocks to be skipped
    // stand on either side of the data.
    const std::string text =
        "#NEXUS\nBEGIN MRBAYES; lset nst=6; mcmc ngen=1000; END;\n"
        "BEGIN DATA; DIMENSIONS NTAX=2 NCHAR=1; MATRIX\nA 0\nB 1\n;\nEND;\n"
        "BEGIN PAUP; set maxtrees=100 increase=auto; hsearch; quit; END;\n"
        "begin notes; text taxon=1 text='it''s a note; with a semicolon'; endblock;\n"
        "BEGIN CODONS; CODONPOSSET * x = N: 1; END;\n";
    RecordingReader rr(Flavour::editor);
    ASSERT_EQ(rr.readAs(text, "m.nex").returnCode(), 0) << rr.reader.lastLocation;
    // Words such as quit and hsearch inside a skipped block must not reach the program as commands
    // of its own.
    EXPECT_TRUE(rr.commands.empty());
    ASSERT_EQ(rr.notices.size(), 1u);
    // The blocks are listed in file order and in capitals, whatever the file's case. The DATA
    // block among them was read and is not named.
    EXPECT_EQ(rr.notices[0],
              "NEXUS: PASSED OVER BLOCK MRBAYES; BLOCK PAUP; BLOCK NOTES; BLOCK CODONS");
}

TEST(Nexus, LongNamesAreCutAndKeptWhole) {
    // Sixty characters are longer than the 49 the name table keeps, so the cut is certain to
    // happen.
    const std::string whole(60, 'x');
    const std::string text = "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=1; MATRIX\n" + whole +
                             " 0\nB 1\n;\nEND;\nBEGIN TREES; TREE t = (" + whole + ",B); END;\n";
    RecordingReader rr(Flavour::tree);
    ASSERT_EQ(rr.readAs(text, "m.nex").returnCode(), 0) << rr.reader.lastLocation;
    EXPECT_EQ(rr.matrix.taxonNames[0].size(), 49u);
    // The whole name is kept apart from the cut one, and the tree below names its taxon by all 60
    // characters and is still found.
    EXPECT_EQ(wholeTaxonName(rr.matrix, 0), whole);
    EXPECT_EQ(rr.trees.size(), 1u);
}

TEST(Nexus, ErrorsSayTheLineAndTaxonAndNeverCrash) {
    struct Case {
        const char* what;
        std::string text;
        // The code tells kinds of failure apart: 1 for a comment or block left open, 2 for sizes
        // not given, 4 when the matrix runs out of cells or taxa, 14 for content that cannot be
        // accepted. Texts that stop early after a bad FORMAT still give 14, as the error is raised
        // before their end is reached.
        int code;
        const char* location;  // part of the line after the message
    };
    const std::string head =
        "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=4; FORMAT SYMBOLS=\"012\";\nMATRIX\n";
    // clang-format off
    const std::vector<Case> cases = {
        {"a row too short", head + "A 0120\nB 012;\nEND;", 4, "LINE 5, TAXON B: THE ROW ENDS AFTER 3 OF 4 CELLS"},
        {"a row too long", head + "A 01201\nB 0120\n;\nEND;", 14, "LINE 4, TAXON A: THE ROW HAS MORE THAN THE 4 CELLS"},
        {"an unknown symbol", head + "A 0120\nB 01x0\n;\nEND;", 14, "LINE 5, TAXON B: 'x' IS NONE OF THE SYMBOLS \"012\""},
        {"a short row runs into the next", head + "A 012\nB 0120\n;\nEND;", 14,
         "TAXON A: THE ROW HAS 3 OF 4 CELLS WHERE ITS LINE ENDS; 'B' IS NONE"},
        {"a taxon twice", head + "A 0120\nA 0120\n;\nEND;", 14, "LINE 5, TAXON A: TAXON A HAS TWO ROWS"},
        {"more taxa than declared", head + "A 0120\nB 0120\nC 0000\n;\nEND;", 14, "TAXON C: MORE THAN THE 2 TAXA DECLARED"},
        {"fewer taxa", head + "A 0120\n;\nEND;", 4, "THE MATRIX HAS 1 OF THE 2 TAXA DECLARED"},
        {"a block that does not end", head + "A 0120\nB 0120\n;\n", 1, "LINE 2: BLOCK DATA BEGUN HERE HAS NO END"},
        {"a comment not closed", "#NEXUS\n[note\nBEGIN DATA;", 1, "LINE 2: A COMMENT OPENED HERE IS NOT CLOSED"},
        {"a set not closed", head + "A 01{20\nB 0120\n;\nEND;", 14, "A CELL OPENED WITH '{' IS NOT CLOSED"},
        {"the text ends in the matrix", head + "A 0120\nB 01", 4, "THE TEXT ENDS AFTER 2 OF 4 CELLS"},
        {"continuous data", "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=1; FORMAT DATATYPE=CONTINUOUS;", 14,
         "DATATYPE=CONTINUOUS: THE PROGRAMS HOLD DISCRETE STATES"},
        {"tokens", "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=1; FORMAT TOKENS;", 14, "FORMAT TOKENS"},
        {"a symbol that is also the gap", "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=1; FORMAT SYMBOLS=\"01-\" GAP=-;", 14,
         "'-' IS BOTH A STATE AND THE GAP SYMBOL"},
        {"a matchchar in the first row", "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=2; FORMAT MATCHCHAR=.;\nMATRIX\nA 0.\nB 00\n;END;", 14,
         "LINE 4, TAXON A: THE MATCHCHAR '.' STANDS IN THE FIRST TAXON'S ROW"},
        {"a matrix before its dimensions", "#NEXUS\nBEGIN DATA; MATRIX A 0; END;", 2, "MATRIX BEFORE DIMENSIONS"},
        {"no ntax anywhere", "#NEXUS\nBEGIN CHARACTERS; DIMENSIONS NCHAR=2; END;", 2, "NTAX= IS MISSING AND NO TAXA BLOCK"},
        {"an interleaved line too long", "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=3; FORMAT INTERLEAVE;\nMATRIX\nA 01\nB 01\nA 10\n;END;", 14,
         "LINE 6, TAXON A: THE ROW HAS MORE THAN THE 3 CELLS"},
        {"a character out of range", head + "A 0120\nB 0120\n;\nEND;\nBEGIN SETS; CHARSET c = 2-9; END;", 15,
         "KEYWORD CHARSET: CHARACTER 9: THERE ARE 4"},
        {"a list naming nothing", head + "A 0120\nB 0120\n;\nEND;\nBEGIN ASSUMPTIONS; EXSET * x = 1 skull; END;", 12,
         "NO CHARACTER OR CHARSET NAMED skull"},
        {"a tree with an unknown taxon", head + "A 0120\nB 0120\n;\nEND;\nBEGIN TREES; TREE t = (A,(B,Z)); END;", 13,
         "KEYWORD TREE: TREE t: NO TAXON NAMED Z"},
        {"too many taxa for the programs", "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=99999 NCHAR=1;", 10,
         "99999 TAXA BY 1 CHARACTERS ARE MORE THAN THE PROGRAM HOLDS"},
        {"a taxa block that names another taxon", head + "A 0120\nB 0120\n;\nEND;\nBEGIN TAXA; DIMENSIONS NTAX=2; TAXLABELS A C; END;", 14,
         "TAXON C OF THE TAXA BLOCK HAS NO ROW IN THE MATRIX"},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (Flavour f : bothFlavours) {
            SCOPED_TRACE(c.what + flavourName(f));
            RecordingReader rr(f);
            const ReadOutcome out = rr.readAs(c.text, "m.nex");
            // EXPECT rather than ASSERT, so one wrong code does not hide the cases after it.
            EXPECT_EQ(out.returnCode(), c.code) << rr.reader.lastMessage;
            // Only part of the location is matched, so a case can leave out the line or taxon
            // where it is not the point.
            EXPECT_NE(rr.reader.lastLocation.find(c.location), std::string::npos)
                << rr.reader.lastLocation;
        }
    }
    // While running, the message and its line go to the message line.
    RecordingReader running(Flavour::editor, true);
    (void)running.readAs(head + "A 0120\nB 01x0\n;\nEND;", "m.nex");
    ASSERT_EQ(running.messages.size(), 1u);
    // The compared part is exactly 28 characters, up to and including the line break; after the @
    // comes the offending symbol x. What follows the break is left out of this check.
    EXPECT_EQ(running.messages[0].substr(0, 28), "ERROR 14: XREAD : NEXUS @ x\n");
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// Reads from disk through readMatrixFile, which hands back code, message, matrix, trees and
// notices in one result, with no reader set up by the caller.
TEST(MatrixFile, ReadsAFileAndItsTreesWithoutAProgram) {
    const std::string path = testing::TempDir() + "matrix_file_test.nex";
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        // Must hold before the write, since fputs needs an open stream.
        ASSERT_NE(f, nullptr);
        std::fputs(
            "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=3 NCHAR=2; MATRIX\nA 01\nB 11\nC 10\n;\nEND;\n"
            "BEGIN TREES; TREE t = (A,(B,C)); END;\nBEGIN PAUP; hsearch; END;\n",
            f);
        // Closing flushes the buffered text to disk; without it the read below could find an empty
        // or partial file.
        std::fclose(f);
    }
    const MatrixFile read = readMatrixFile(path);
    EXPECT_EQ(read.returnCode, 0) << read.message;
    EXPECT_EQ(read.matrix.ntax, 3);
    ASSERT_EQ(read.trees.size(), 1u);
    EXPECT_EQ(read.trees[0].name, "t");
    EXPECT_EQ(read.notices, std::vector<std::string>{"NEXUS: PASSED OVER BLOCK PAUP"});
    // Removing the file makes the same path name nothing, so the second read shows that a missing
    // file comes back as code 8 in the result.
    std::remove(path.c_str());
    const MatrixFile missing = readMatrixFile(path);
    EXPECT_EQ(missing.returnCode, 8);
}

}  // namespace
}  // namespace core
