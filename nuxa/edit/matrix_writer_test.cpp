/*
 * Checks the text the matrix writer makes from small matrices built in memory. A typical test
 * fills a matrix with makeMatrix, changes fields directly, calls matrix_text with a form and
 * options, and compares either one line picked out by lineStartingWith or an exact stretch of the
 * text. The submission forms leave out things that formSave writes, such as deactivated taxa,
 * which also shifts the numbers of the taxa behind them. Other tests cover the fingerprint of the
 * would-be file and the renumbering of stored trees when the taxa have changed. Writing can alter
 * the matrix, since state names come back with underscores.
 */
#include "nuxa/edit/matrix_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

namespace nuxa {
namespace {

// A small editor matrix: names TAXON0.., cells from the rows given.
core::DataMatrix makeMatrix(const std::vector<std::string>& rows) {
    core::DataMatrix m;
    // The first row sets the character count for the whole matrix, so the rows passed in should be
    // equally long.
    const int nchar = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    EXPECT_EQ(core::allocateMatrix(m, core::CellForm::codes, static_cast<int>(rows.size()), nchar),
              core::Error::none);
    for (std::size_t t = 0; t < rows.size(); ++t) {
        core::setTaxonName(m, static_cast<int>(t), "TAXON" + std::to_string(t));
        // Only the leading cells are overwritten. The row keeps its allocated length, so cells
        // past nchar stay available to tests that need them.
        m.codes[t].replace(0, rows[t].size(), rows[t]);
    }
    m.matrixRead = true;
    return m;
}

WriterOptions named(std::string file) {
    WriterOptions o;
    o.dataFileName = std::move(file);
    return o;
}
WriterOptions withCgat(bool on) {
    WriterOptions o;
    o.cgat = on;
    return o;
}
WriterOptions withGaps(int inter, int gap) {
    WriterOptions o;
    o.inter = inter;
    o.gap = gap;
    return o;
}
WriterOptions colouredAs(std::string file, WriterColours colours) {
    WriterOptions o = named(std::move(file));
    o.colours = colours;
    return o;
}

// Returns the first line that begins with the prefix, without its newline, or an empty string when
// there is none. Tests use the empty result to show that a line was not written.
std::string lineStartingWith(const std::string& text, std::string_view prefix) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        // On a last line without a newline, end is npos and the count becomes huge; substr cuts it
        // at the end of the text.
        const std::string line = text.substr(at, end - at);
        if (line.starts_with(prefix)) return line;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return {};
}

TEST(MatrixWriter, IndexListsJoinRuns) {
    // Runs 0 to 2 and 7 to 8 are joined with a dot, so two neighbours are enough for a run, while
    // 5 stands alone. Each entry brings its own leading blank, and no marks give an empty string.
    const bool flags[] = {true, true, true, false, false, true, false, true, true};
    EXPECT_EQ(index_list(9, [&](int i) { return flags[i]; }), " 0.2 5 7.8");
    EXPECT_EQ(index_list(3, [](int) { return false; }), "");
}

TEST(MatrixWriter, WeightsAreGroupedInTheOrderTheyFirstOccur) {
    struct Case {
        std::vector<int> weights;
        std::string line;
    };
    // In the first case weight 2 comes first, at characters 0 and 2, and weight 3 follows;
    // character 1 has weight 1, which is not listed. When every weight is 1 there is no such line
    // at all.
    const Case cases[] = {
        {{2, 1, 2, 3},       "cc /2 0 2 /3 3;"         },
        {{1, 1, 1, 1},       ""                        },
 // Weights above 99 are listed once each like any other.
        {{150, 200, 150, 0}, "cc /150 0 2 /200 1 /0 3;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        core::DataMatrix m = makeMatrix({"0101", "1010", "0011", "1100"});
        // Weights are held in eight bits, so the cases stay within 0 to 255.
        for (int i = 0; i < 4; ++i)
            m.characters[i].weight = static_cast<std::uint8_t>(c.weights[i]);
        const std::string text = matrix_text(m, formSave, {});
        EXPECT_EQ(lineStartingWith(text, "cc /"), c.line);
    }
}

TEST(MatrixWriter, CodesAndHeader) {
    core::DataMatrix m = makeMatrix({"01?*", "1.10", "0 11", "1100"});
    m.titleLines = {"Moths of the world"};
    m.characters[1].nonadditive = 1;
    m.characters[2].nonadditive = 1;
    m.characters[3].deactivated = 1;
    // This name, twelve letters long, sets the padding: the other names are filled to twelve
    // columns and one blank follows before the cells.
    setTaxonName(m, 1, "Homo sapiens");
    const std::string text = matrix_text(m, formSave, named("moths.ss"));
    // The counts stand as characters, then taxa. The blank cell in TAXON2 is written as "-", and
    // the blank in the name as an underscore. Characters 1 and 2 are nonadditive and joined as
    // "1.2".
    const std::string expectedStart =
        "xread\n'Moths of the world'\n4 4\n"
        "TAXON0       01?*\n"
        "Homo_sapiens 1.10\n"
        "TAXON2       0-11\n"
        "TAXON3       1100\n"
        ";\n"
        "cc - 1.2;\n"
        "cc ] 3;\n"
        "proc /;\n"
        "SAVED FROM NUXA SESSION USING FILE moths.ss\n";
    // Only the start is compared, because the editor's own part follows the SAVED line in this
    // form.
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
}

TEST(MatrixWriter, UntitledMatrixGetsTwoQuotes) {
    core::DataMatrix m = makeMatrix({"01", "10", "00", "11"});
    EXPECT_EQ(matrix_text(m, formSave, {}).substr(0, 9), "xread\n''\n");
}

TEST(MatrixWriter, CellsByFormAndCgat) {
    struct Case {
        int form;
        bool cgat;
        std::string row;
    };
    // The first row holds "*. cgat?". A blank becomes "-" in all four cases, and the letters c, g,
    // a, t become 0, 1, 2, 3 unless CGAT is on. The two submission forms also turn "*" and "."
    // into "-".
    const Case cases[] = {
        {formSave,             false, "T0 *.-0123?"},
        {formSave,             true,  "T0 *.-cgat?"},
        {formTreeSubmission,   false, "T0 ---0123?"},
        {formHennigSubmission, true,  "T0 ---cgat?"},
    };
    for (const auto& c : cases) {
        // Packs both settings into one number: the form in the tens and the CGAT flag in the
        // units.
        SCOPED_TRACE(c.form * 10 + c.cgat);
        core::DataMatrix m = makeMatrix({"*. cgat?", "00000000", "00000000", "00000000"});
        setTaxonName(m, 0, "T0");
        for (int t = 1; t < 4; ++t) setTaxonName(m, t, "T" + std::to_string(t));
        // The expected rows have one blank after a two-letter name, so the padding width is set to
        // match the short names that replaced TAXON0 to TAXON3.
        m.longestNameLength = 2;
        const std::string text = matrix_text(m, c.form, withCgat(c.cgat));
        EXPECT_EQ(lineStartingWith(text, "T0 "), c.row);
    }
}

TEST(MatrixWriter, GroupsOfCellsSeparatedByGaps) {
    struct Case {
        int inter, gap;
        std::string row;
    };
    // With INTER 0 the cells stay together and the gap widens the space after the name: gap 2
    // gives three blanks. With a positive INTER the gap goes between groups instead: 13 cells at
    // INTER 5 split into 5, 5 and 3, three blanks apart.
    const Case cases[] = {
        {0,  0, "T0 0123456789012"      },
        {10, 1, "T0 0123456789 012"     },
        {0,  2, "T0   0123456789012"    },
        {5,  3, "T0 01234   56789   012"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        core::DataMatrix m = makeMatrix(std::vector<std::string>(4, "0123456789012"));
        for (int t = 0; t < 4; ++t) setTaxonName(m, t, "T" + std::to_string(t));
        m.longestNameLength = 2;
        const std::string text = matrix_text(m, formSave, withGaps(c.inter, c.gap));
        EXPECT_EQ(lineStartingWith(text, "T0 "), c.row);
    }
}

// The rows as the fast writer makes them, sixteen cells at a time, against
// the literal reading of the rules, a cell at a time: every kind of cell on
// both sides of the window boundaries, every form, gaps and CGAT.
TEST(MatrixWriter, RowsAreWrittenAsTheLiteralRulesWriteThem) {
    // Digits, the special marks, a blank, the CGAT letters in lower case, one capital and two
    // bytes above the ASCII range, so that each way of converting a cell can turn up at a random
    // position.
    const std::string kinds = std::string("0123456789?-*. acgtA") + '\x80' + '\x81';
    const unsigned seed = 87;
    std::printf("seed %u\n", seed);
    unsigned random = seed;
    // A linear congruential generator; unsigned overflow wraps by definition, so the fixed seed
    // gives the same cells on each run. The shift drops the low bits, which repeat with short
    // periods.
    const auto next = [&random] { return (random = random * 1103515245u + 12345u) >> 16; };
    // The widths surround the sixteen-cell window: 15, 16 and 17 lie about one boundary, 47 is one
    // short of three windows, and 130 leaves two cells after eight.
    for (const int nchar : {1, 15, 16, 17, 47, 130}) {
        std::vector<std::string> rows;
        for (int t = 0; t < 6; ++t) {
            std::string row;
            for (int c = 0; c < nchar; ++c) {
                // Rows 0 and 1 plain digits and "?" but for one cell of another kind.
                const bool plain = t < 2 && c != (t == 0 ? nchar - 1 : nchar / 2);
                row += plain ? "0123456789?"[next() % 11] : kinds[next() % kinds.size()];
            }
            rows.push_back(row);
        }
        core::DataMatrix m = makeMatrix(rows);
        // Two texts are supplied, as many as there are high bytes in kinds.
        m.cellTexts = {"[01]", "{12}"};
        // A deactivated taxon in the middle shows whether the rows after it are still written in
        // the right place when a form leaves it out.
        m.taxonDeactivated[3] = 1;
        setTaxonName(m, 2, "a name with blanks");
        for (const int form : {formSave, formExitSave, formTreeSubmission, formHennigSubmission}) {
            for (const bool cgat : {false, true}) {
                // Together with the widths, forms and CGAT settings this makes 240 combinations.
                // INTER 0 and -1 cover the cases without a positive group size, and 16 puts the
                // group boundaries on the window boundaries.
                for (const auto& [inter, gap] : {
                         std::pair{0,  0},
                         std::pair{0,  2},
                         std::pair{10, 1},
                         std::pair{16, 3},
                         std::pair{-1, 4}
                }) {
                    SCOPED_TRACE(std::to_string(nchar) + " cells, form " + std::to_string(form) +
                                 (cgat ? ", CGAT" : "") + ", INTER " + std::to_string(inter) +
                                 " GAP " + std::to_string(gap));
                    WriterOptions options = withGaps(inter, gap);
                    options.cgat = cgat;
                    std::string literal;
                    // Builds the expected rows one cell at a time. Forms numbered 5 and up skip
                    // deactivated taxa, so the same condition has to be applied here.
                    for (int t = 0; t < m.ntax; ++t)
                        if (form < 5 || !m.taxonDeactivated[t])
                            append_row_literal(literal, m, t, form, options);
                    const std::string text = matrix_text(m, form, options);
                    // Taxon 0 is active, so its row is the first in all forms. Adding 1 steps over
                    // the newline; if the row were not found, npos + 1 would wrap to 0 and the
                    // comparison below would start at the header and fail.
                    const std::size_t first = text.find("\nTAXON0 ") + 1;
                    EXPECT_EQ(text.substr(first, literal.size()), literal);
                    // The closing semicolon must follow at once, which proves that no further row
                    // was written.
                    EXPECT_EQ(text.substr(first + literal.size(), 2), ";\n");
                }
            }
        }
    }
}

TEST(MatrixWriter, TheFingerprintFollowsWhatTheFileWouldHold) {
    core::DataMatrix m = makeMatrix({"0101", "1010", "0011", "1100"});
    m.characters[0].name = "wing";
    m.characters[0].stateNames[0] = "pale blue";
    const std::uint64_t base = matrix_fingerprint(m, formSave, {});
    EXPECT_EQ(matrix_fingerprint(m, formSave, {}), base);
    // Writing puts underscores into the state names, but taking the fingerprint must leave the
    // blank in place.
    EXPECT_EQ(m.characters[0].stateNames[0], "pale blue") << "the matrix is left as it is";
    struct Change {
        const char* what;
        void (*make)(core::DataMatrix&);
    };
    // One change for each kind of content the file holds. Each is made on a fresh copy, so that no
    // change can hide or cancel another.
    const Change changes[] = {
        {"a cell",         [](core::DataMatrix& x) { x.codes[2][1] = '?'; }                   },
        {"a name",         [](core::DataMatrix& x) { core::setTaxonName(x, 1, "TAXON9"); }    },
        {"a weight",       [](core::DataMatrix& x) { x.characters[3].weight = 2; }            },
        {"a state name",   [](core::DataMatrix& x) { x.characters[0].stateNames[1] = "dark"; }},
        {"a deactivation", [](core::DataMatrix& x) { x.taxonDeactivated[0] = 1; }             },
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        core::DataMatrix changed = m;
        c.make(changed);
        EXPECT_NE(matrix_fingerprint(changed, formSave, {}), base);
    }
    // The options shape the rows, so the same matrix with other gaps has another fingerprint.
    EXPECT_NE(matrix_fingerprint(m, formSave, withGaps(10, 1)), base);
    // The one made while writing is the same, whatever file it names.
    for (const int form : {formSave, formExitSave}) {
        std::uint64_t written = 0;
        core::DataMatrix copy = m;
        // The sink throws the text away, as only the fingerprint is wanted. It must equal the one
        // taken from the copy after writing, and also base, which was taken before: neither the
        // underscores, the file name nor the exit form may change it.
        write_matrix(
            copy, form, named("other.ss"), [](std::string_view) {}, &written);
        EXPECT_EQ(written, matrix_fingerprint(copy, formSave, {}));
        EXPECT_EQ(written, base);
    }
    // A cell beyond the counted characters is in no file.
    core::DataMatrix spare = m;
    // Index nchar is the first cell after the counted ones, which a row can still hold from its
    // allocation.
    spare.codes[0][m.nchar] = '7';
    EXPECT_EQ(matrix_fingerprint(spare, formSave, {}), base);
}

TEST(MatrixWriter, HennigFormLeavesOutDeactivatedTaxaAndTheEditorsPart) {
    core::DataMatrix m = makeMatrix(std::vector<std::string>(10, "0101"));
    // The first, a middle and the last taxon are left out, so both ends of the taxon loop are
    // covered and seven of ten remain.
    m.taxonDeactivated[0] = m.taxonDeactivated[4] = m.taxonDeactivated[9] = 1;
    m.commentBlocks = {"old comment\n"};
    const std::string text = matrix_text(m, formHennigSubmission, {});
    // Four characters and seven taxa: the header counts the taxa written, not those held.
    EXPECT_NE(text.find("\n4 7\n"), std::string::npos);
    EXPECT_EQ(lineStartingWith(text, "TAXON0 "), "");
    EXPECT_EQ(lineStartingWith(text, "TAXON4 "), "");
    EXPECT_EQ(lineStartingWith(text, "TAXON9 "), "");
    // An active taxon next to two skipped ones still has its own name and cells.
    EXPECT_EQ(lineStartingWith(text, "TAXON8 "), "TAXON8 0101");
    EXPECT_EQ(written_taxon_count(m, formHennigSubmission), 7);
    EXPECT_EQ(text.find("old comment"), std::string::npos);
    EXPECT_EQ(text.find("tt "), std::string::npos);
    EXPECT_TRUE(text.ends_with("proc /;\nSAVED FROM NUXA SESSION USING FILE \n"));
}

TEST(MatrixWriter, EditorPartHoldsCommentsGroupsColoursAndNames) {
    core::DataMatrix m = makeMatrix(std::vector<std::string>(5, "0101"));
    m.commentBlocks = {"\nSAVED FROM NUXA SESSION USING FILE a.ss\nnotes\n"};
    m.taxonDeactivated[1] = m.taxonDeactivated[2] = 1;
    core::TaxonGroup group;
    group.name = "birds";
    // Membership is a flag for each taxon slot, so the list is sized by the capacity and not by
    // the taxon count.
    group.members.assign(m.taxonCapacity, 0);
    group.members[0] = group.members[3] = group.members[4] = 1;
    m.groups.push_back(group);
    core::TaxonGroup empty;
    empty.name = "none";
    empty.members.assign(m.taxonCapacity, 0);
    // The group without members must leave no line: the expected text has only the one for birds.
    m.groups.push_back(empty);
    m.characters[0].name = "Wing";
    m.characters[0].stateNames[0] = "absent";
    m.characters[0].stateNames[1] = "very long";
    // State 2 has no name, and a lone quote is written in its place. Without it this name would
    // move up and be read as that of state 2.
    m.characters[0].stateNames[3] = "kept after the gap";
    // State names without a character name are written under a lone quote.
    m.characters[2].stateNames[0] = "orphan";
    const std::string text = matrix_text(m, formSave, colouredAs("b.ss", {1, 2, 3, 4, 5}));
    // Character 1 has no names and so no entry. The saved comment block comes back unchanged after
    // the new SAVED line, even though it contains such a line itself.
    const std::string expectedTail =
        "proc /;\n"
        "SAVED FROM NUXA SESSION USING FILE b.ss\n"
        "\nSAVED FROM NUXA SESSION USING FILE a.ss\nnotes\n"
        "#\n"
        "tt ] 1.2;\n"
        "tt { birds 0 3.4;\n"
        "color hilight 1;\ncolor current 2;\ncolor text 3;\ncolor select 4;\ncolor menu 5;\n"
        "\n#\n$\n;\ncn {0 Wing absent very_long \" kept_after_the_gap;\n{2 \" orphan;\n";
    // Stops the test here if the text is too short, since the subtraction below would wrap around.
    ASSERT_GE(text.size(), expectedTail.size());
    EXPECT_EQ(text.substr(text.size() - expectedTail.size()), expectedTail);
    // The matrix keeps the underscores the file has.
    EXPECT_EQ(m.characters[0].stateNames[1], "very_long");
}

}  // namespace
}  // namespace nuxa

namespace nuxa {
namespace {

TEST(MatrixWriter, OutgroupAndTreesAreNumberedAsTheTaxaWritten) {
    // Taxa 1 and 3 of 5 in the outgroup, 3 the prime one; taxon 2 deactivated.
    core::DataMatrix m = makeMatrix({"0", "1", "0", "1", "0"});
    // The prime outgroup taxon is written first, behind the slash, and the other members follow
    // it.
    m.outgroup[1] = m.outgroup[3] = 1;
    m.primeOutgroup = 3;
    m.treadSections = {" 'tree 12' (0 (1 (2 (3 4))));"};
    m.treadTaxonNames = {
        {"TAXON0", "TAXON1", "TAXON2", "TAXON3", "TAXON4"}
    };
    m.taxonDeactivated[2] = 1;
    struct Case {
        int form;
        std::string outgroup;
        bool trees;
    };
    // The save form writes deactivated taxon 2 as well, so the numbers stay 3 and 1 and the tree
    // is kept. The submission forms renumber and carry no trees.
    const Case cases[] = {
        {formSave,             "outgroup /3 1;", true },
        {formTreeSubmission,   "outgroup /2 1;", false}, // taxon 2 left out: 3 is written third
        {formHennigSubmission, "outgroup /2 1;", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const std::string text = matrix_text(m, c.form, {});
        EXPECT_EQ(lineStartingWith(text, "outgroup"), c.outgroup);
        // Compares two truths: the tread line must be there exactly when the case asks for it.
        EXPECT_EQ(lineStartingWith(text, "tread") == "tread 'tree 12' (0 (1 (2 (3 4))));", c.trees)
            << text;
        EXPECT_LT(text.find("outgroup"), text.find("proc /;"));
    }
}

TEST(MatrixWriter, TreesFollowTheirTaxaByName) {
    struct Case {
        const char* what;
        std::vector<std::string> names;  // the taxa now
        const char* tread;               // written, or empty for none
    };
    // The tree was read with taxa a, b, c, d. After the swap a is number 2 and c number 0, so (0
    // (1 (2 3))) becomes (2 (1 (0 3))). An added taxon only shifts numbers, but a name that is
    // gone or occurs twice cannot be matched, and then no tree is written.
    const Case cases[] = {
        {"as read",              {"a", "b", "c", "d"},        "tread 'x1' (0 (1 (2 3)));"},
        {"two taxa moved",       {"c", "b", "a", "d"},        "tread 'x1' (2 (1 (0 3)));"},
        {"a taxon added",        {"a", "b", "new", "c", "d"}, "tread 'x1' (0 (1 (3 4)));"},
        {"a taxon deleted",      {"a", "b", "d"},             ""                         },
        {"a taxon renamed",      {"a", "b", "c", "e"},        ""                         },
        {"two taxa of one name", {"a", "b", "c", "d", "a"},   ""                         },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        core::DataMatrix m = makeMatrix(std::vector<std::string>(c.names.size(), "0"));
        for (std::size_t t = 0; t < c.names.size(); ++t)
            core::setTaxonName(m, static_cast<int>(t), c.names[t]);
        m.treadSections = {" 'x1' (0 (1 (2 3)));"};
        m.treadTaxonNames = {
            {"a", "b", "c", "d"}
        };
        EXPECT_EQ(lineStartingWith(matrix_text(m, formSave, {}), "tread"), c.tread);
        // A nonzero first character means that a line is expected, so trees_written must agree
        // with the text itself.
        EXPECT_EQ(trees_written(m, formSave), *c.tread != 0);
    }
}

TEST(MatrixWriter, EachTreeSectionFollowsTheTaxaItWasReadWith) {
    // A tree read at start, then taxa 0 and 1 swapped, then a tree read by READ.
    core::DataMatrix m = makeMatrix({"0", "1", "0", "1"});
    const std::vector<std::string> now = {"b", "a", "c", "d"};
    for (int t = 0; t < 4; ++t) core::setTaxonName(m, t, now[static_cast<std::size_t>(t)]);
    // The sections carry separate name lists. In the first, a was 0 and is now 1, and b the
    // reverse, so its two numbers are exchanged; the second was read with the present order and
    // stays as it is.
    m.treadSections = {" (0 (1 (2 3)));", " (0 1 (2 3));"};
    m.treadTaxonNames = {
        {"a", "b", "c", "d"},
        now
    };
    const auto trees = trees_as_written(m, formSave);
    // The result is empty when the trees cannot be written, so this must hold before it is
    // dereferenced.
    ASSERT_TRUE(trees.has_value());
    EXPECT_EQ(*trees, (std::vector<std::string>{" (1 (0 (2 3)));", " (0 1 (2 3));"}));
}

TEST(MatrixWriter, TheTreeProgramsBlocksStandBeforeTheNamesInTheirOwnDollars) {
    core::DataMatrix m = makeMatrix({"0", "1", "0", "1"});
    m.treeSettingsBlocks = {"\nHHSCRN 12;\n"};
    const std::string text = matrix_text(m, formSave, {});
    // The block is looked for with a dollar line on both sides, so this also checks that it does
    // not share the dollar that stands before the names.
    const std::size_t block = text.find("$\nHHSCRN 12;\n$\n");
    ASSERT_NE(block, std::string::npos) << text;
    EXPECT_LT(text.find("color menu"), block);
    EXPECT_LT(block, text.find("\n#\n$\n;\ncn "));
    EXPECT_EQ(matrix_text(m, formHennigSubmission, {}).find("HHSCRN"), std::string::npos);
}

}  // namespace
}  // namespace nuxa
