/*
 * Exercises the data-file reader from keyword to trailing text by giving it short texts, generated
 * matrices and real files, then comparing the returned outcome, the matrix and what the hooks
 * recorded. The reading tests work through a RecordingReader, built for one flavour and, where
 * errors must be shown rather than end the reading, with running set. Its matrix lasts from one
 * read to the next, which the tests of a further file rely on. Where both programs must agree, the
 * same text is run once for each flavour. Keyword matching and error formatting are checked by
 * direct calls.
 */
#include "core/reader/reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/reader/keywords.h"
#include "core/reader/reader_test_support.h"

namespace core {
namespace {

constexpr Flavour bothFlavours[] = {Flavour::tree, Flavour::editor};

const char* nameOf(Flavour f) {
    return f == Flavour::tree ? "tree" : "editor";
}

// A word matches once it has the keyword's shortest form, and what follows that form is not
// compared: "xr" and "xrxyz" are both xread, while "x" is too short to be anything. "taxname" must
// stay unknown although it begins with a "t" as tread does.
TEST(Reader, KeywordsMatchByTheirMinimumLength) {
    struct Case {
        std::string_view word;
        Keyword expected;
    };
    const Case cases[] = {
        {"xread",     Keyword::xread   },
        {"xr",        Keyword::xread   },
        {"xrxyz",     Keyword::xread   },
        {"x",         Keyword::none    },
        {"o",         Keyword::outgroup},
        {"outgr",     Keyword::outgroup},
        {"cc",        Keyword::ccode   },
        {"c",         Keyword::none    },
        {"procedure", Keyword::proc    },
        {"h",         Keyword::hennig  },
        {"mh",        Keyword::mhennig },
        {"tr",        Keyword::tread   },
        {"taxname",   Keyword::none    },
        {"xs",        Keyword::xsteps  },
        {"l",         Keyword::log     },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(matchKeyword(c.word), c.expected);
    }
}

TEST(Reader, AnyCaseAndLengthOfXreadStartsAMatrix) {
    for (const char* keyword : {"XREAD", "Xr", "xrxyz"}) {
        for (Flavour f : bothFlavours) {
            SCOPED_TRACE(std::string(keyword) + " " + nameOf(f));
            RecordingReader rr(f);
            // The counts are given as characters first, then taxa, so "2 4" is four rows of two
            // cells.
            const std::string text = std::string(keyword) + " 2 4\na 01\nb 10\nc 11\nd 00\n;\n";
            const ReadOutcome out = rr.read(text);
            EXPECT_EQ(out.error, Error::none);
            EXPECT_TRUE(rr.matrix.matrixRead);
            EXPECT_EQ(rr.matrix.ntax, 4);
            EXPECT_EQ(rr.matrix.nchar, 2);
        }
    }
}

// All four rows must fill exactly four cells. Commas and blanks take none, and in "01(1)1" the
// brackets vanish while the 1 between them stays a cell, giving 0111.
TEST(Reader, RowFormsReadAlike) {
    // Blanks between cells, cells run together, and brackets that take no cell.
    const char* rows[] = {"0 1 ? 1", "01?1", "01(1)1", "0,1,?,1"};
    for (const char* row : rows) {
        for (Flavour f : bothFlavours) {
            SCOPED_TRACE(std::string(row) + " " + nameOf(f));
            RecordingReader rr(f);
            const ReadOutcome out = rr.read(std::string("xread 4 1 taxon ") + row + "\n;");
            ASSERT_EQ(out.error, Error::none);
            const DataMatrix& m = rr.matrix;
            if (f == Flavour::tree) {
                EXPECT_EQ(treeCell(m, 0, 0), stateBit[0]);
                EXPECT_EQ(treeCell(m, 0, 1), stateBit[1]);
                EXPECT_EQ(treeCell(m, 0, 3), stateBit[1]);
                // Only the bracketed row has a state in its third cell; the other three have a
                // missing mark there.
                if (std::string_view(row).find('?') != std::string_view::npos) {
                    EXPECT_EQ(treeCell(m, 0, 2), missingSet);
                }
            } else {
                // The editor keeps cells as text, so the missing mark is compared as the character
                // itself and not as a set of states.
                EXPECT_EQ(
                    m.codes[0].substr(0, 4),
                    std::string_view(row).find('(') != std::string_view::npos ? "0111" : "01?1");
            }
        }
    }
}

TEST(Reader, RowEndingsAndEndsOfInput) {
    struct Case {
        std::string_view text;
        Error expected;
    };
    const Case cases[] = {
        {"xread 4 1 a 0101;",   Error::eofReadingMatrix   }, // a row needs white space after it
        {"xread 4 1 a 0101 ;",  Error::none               },
        {"xread 4 1 a 0101\n;", Error::none               },
        {"xread 4 1 a 0101 x;", Error::missingSemicolon   }, // more than the row before the ";"
        {"xread 4 2 a 0101\nb", Error::eofReadingMatrix   }, // input ends inside a name
        {"xread 4 2 a 0101\n",  Error::eofReadingTaxonName},
        {"xread 4 1 a 01",      Error::eofReadingMatrix   },
        {"xread ",              Error::eofInData          },
        {"xread",               Error::missingSemicolon   }, // input ends inside the word
        {"xread 4",             Error::eofReadingCounts   },
        {"xread 4 ",            Error::eofReadingCounts   },
        {"xread 'title'",       Error::eofReadingInteger  },
    };
    // The error tells how far reading had got. After "a 0101" and a line feed the second name has
    // not begun, which is the taxon name error; with "b" already started the same shortage is
    // reported as the matrix ending early.
    for (const auto& c : cases) {
        for (Flavour f : bothFlavours) {
            SCOPED_TRACE(std::string(c.text) + " " + nameOf(f));
            RecordingReader rr(f);
            EXPECT_EQ(rr.read(c.text).error, c.expected);
        }
    }
}

// Code 3 comes from nonData and not from an error number, so returnCode() gives it in both modes.
// The taxon in the message is counted from zero: the "x" stands in row b, the second, and is
// reported as taxon 1.
TEST(Reader, LetterInARowEndsWithCode3WhetherStartingOrRunning) {
    for (bool running : {false, true}) {
        for (Flavour f : bothFlavours) {
            SCOPED_TRACE(nameOf(f));
            RecordingReader rr(f, running);
            const ReadOutcome out = rr.read("xread 3 2 a 012\nb 0x1\n; ccode - .;");
            EXPECT_TRUE(out.nonData);
            EXPECT_EQ(out.returnCode(), 3);
            EXPECT_EQ(out.nonDataMessage, "NON-DATA: 'x' ENCOUNTERED IN DATA FOR TAXON 1\n");
            // Had reading gone on, "ccode - ." would have made every character nonadditive and
            // this would be 1.
            EXPECT_EQ(rr.matrix.characters[0].nonadditive, 0);  // nothing after it was read
        }
    }
}

TEST(Reader, LongRowsOfAnyMixOfCellsReadCellByCell) {
    // Runs of digits are taken several at a time; a fixed pseudo-random mix of
    // digits, missing marks, blanks and brackets checks them against the text.
    const unsigned seed = 2024;
    SCOPED_TRACE(seed);
    std::uint32_t x = seed;
    // 45 is no multiple of sixteen, so even a row of plain cells alone would end with 13 that do
    // not fill a step of sixteen.
    const int ntax = 6, nchar = 45;
    std::vector<std::string> cells(ntax);
    std::string text = "xread " + std::to_string(nchar) + " " + std::to_string(ntax) + "\n";
    for (int t = 0; t < ntax; ++t) {
        text += "t" + std::to_string(t) + " ";
        while (static_cast<int>(cells[t].size()) < nchar) {
            // The product wraps modulo 2 to the 32nd, so the fixed seed gives the same text on
            // every run. The cell is chosen from the top byte because the low bits of such a
            // generator repeat after short periods.
            x = x * 1664525u + 1013904223u;
            // Values 0 to 23 give a digit, 24 to 28 a missing mark, and 29 to 31 a "]", a blank or
            // a "(". The last three go into the text only, so `cells` holds what the reader should
            // see once they are passed over.
            const unsigned r = (x >> 24) % 32;
            if (r < 24)
                cells[t].push_back(static_cast<char>('0' + r % 10));
            else if (r < 29)
                cells[t].push_back("?-.*"[r % 4]);
            text.push_back(r < 29 ? cells[t].back() : " ()[]"[r % 5]);
        }
        // The loop ends on a cell, never on a blank, so this line feed supplies the white space a
        // row needs after it.
        text += "\n";
    }
    text += ";";
    for (Flavour f : bothFlavours) {
        SCOPED_TRACE(nameOf(f));
        RecordingReader rr(f);
        ASSERT_EQ(rr.read(text).error, Error::none);
        int total = 0;
        for (int c = 0; c < nchar; ++c) {
            // The highest state starts at 0, which is also what the reader must report for a
            // column with nothing but missing marks.
            int missing = 0, highest = 0;
            for (int t = 0; t < ntax; ++t) {
                const char cell = cells[t][c];
                // None of the four missing marks lies between '0' and '9', so the range test alone
                // separates them from states.
                const bool isMissingCell = cell < '0' || cell > '9';
                missing += isMissingCell;
                if (!isMissingCell) highest = std::max(highest, cell - '0');
                if (f == Flavour::editor) {
                    EXPECT_EQ(editorCell(rr.matrix, t, c), cell);
                } else {
                    EXPECT_EQ(treeCell(rr.matrix, t, c),
                              isMissingCell ? missingSet : stateBit[cell - '0']);
                }
            }
            EXPECT_EQ(rr.matrix.characters[c].missingCount, missing) << c;
            EXPECT_EQ(rr.matrix.characters[c].highestState, highest) << c;
            total += missing;
        }
        EXPECT_EQ(rr.matrix.totalMissing, total);
    }
}

// The "X" takes no cell: five letters fill four characters and "cgat" is stored. The last column
// holds only "t", so its highest state of 3 shows that the letter is counted as state 3.
TEST(Reader, EditorTakesNucleotideLettersOnlyWithCgatOn) {
    RecordingReader rr(Flavour::editor);
    rr.cgat = true;
    ASSERT_EQ(rr.read("xread 4 1 seq cgXat ;").error, Error::none);
    EXPECT_EQ(rr.matrix.codes[0].substr(0, 4), "cgat");
    EXPECT_EQ(rr.matrix.characters[3].highestState, 3);
}

// Read downwards, the columns are 2 3 2 3, then ? - . ?, then 3 * 0 1. That gives 0, 4 and 1
// missing entries, 5 in total. The first column's lowestState is expected to be 0 although its
// smallest cell is 2, so it must not be taken for the column's minimum.
TEST(Reader, ColumnFiguresAndStarCells) {
    for (Flavour f : bothFlavours) {
        SCOPED_TRACE(nameOf(f));
        RecordingReader rr(f);
        ASSERT_EQ(rr.read("xread 3 4 a 2?3\nb 3-*\nc 2.0\nd 3?1\n;").error, Error::none);
        const DataMatrix& m = rr.matrix;
        EXPECT_EQ(m.characters[0].highestState, 3);
        EXPECT_EQ(m.characters[0].lowestState, 0);
        EXPECT_EQ(m.characters[1].highestState, 0);  // only missing entries
        EXPECT_EQ(m.characters[1].missingCount, 4);
        EXPECT_EQ(m.characters[2].missingCount, 1);
        EXPECT_EQ(m.totalMissing, 5);
        // The tree program folds every missing mark into one set, while the editor keeps which
        // mark was typed.
        if (f == Flavour::tree)
            EXPECT_EQ(treeCell(m, 1, 2), missingSet);
        else
            EXPECT_EQ(editorCell(m, 1, 2), '*');
    }
}

// The longest length is taken after the cut, so a name of 60 letters counts as 49 and not as 60.
TEST(Reader, NamesTurnUnderscoresIntoBlanksAndKeep49Characters) {
    RecordingReader rr(Flavour::tree);
    const std::string longName(60, 'n');
    ASSERT_EQ(rr.read("xread 1 2 Homo_sapiens 0 " + longName + " 1 ;").error, Error::none);
    EXPECT_EQ(rr.matrix.taxonNames[0], "Homo sapiens");
    EXPECT_EQ(rr.matrix.taxonNames[1], std::string(49, 'n'));
    EXPECT_EQ(rr.matrix.longestNameLength, 49);
}

TEST(Reader, CountsAreReadAsEachProgramReadsIntegers) {
    // The tree program passes over anything before a digit; the editor wants
    // a digit after white space, and echoes the counts.
    RecordingReader tree(Flavour::tree);
    EXPECT_EQ(tree.read("xread 'NOXIOUS'2,1 a 01 ;").error, Error::none);
    EXPECT_EQ(tree.matrix.title, "NOXIOUS");
    RecordingReader editor(Flavour::editor);
    EXPECT_EQ(editor.read("xread 'NOXIOUS'2 1 a 01 ;").error, Error::none);
    EXPECT_EQ(editor.console, "2 1\n");
    RecordingReader comma(Flavour::editor);
    EXPECT_EQ(comma.read("xread 'T',2 1 a 01 ;").error, Error::eofReadingInteger);
}

// The first pair has too many taxa and the second too many characters. Both texts are also far too
// short for their counts, so error 10 instead of error 4 shows that the limits are checked before
// the length of the text. Nothing may be sized by then, hence the zero taxa and empty codes.
TEST(Reader, EditorRefusesMatricesBeyondItsLimitsWithError10) {
    for (const char* counts : {"10 4021", "40051 10"}) {
        SCOPED_TRACE(counts);
        RecordingReader rr(Flavour::editor);
        const ReadOutcome out = rr.read(std::string("xread ") + counts + " a 0;");
        EXPECT_EQ(out.error, Error::insufficientMemory);
        EXPECT_EQ(out.returnCode(), 10);
        EXPECT_EQ(rr.matrix.ntax, 0);
        EXPECT_TRUE(rr.matrix.codes.empty());
        EXPECT_EQ(rr.reader.lastMessage.substr(0, 33), "ERROR 10: INSUFF. MEMORY : XREAD ");
    }
}

TEST(Reader, AFileShorterThanItsDeclaredMatrixIsError4BeforeItsTablesAreMade) {
    // 20,000 cells declared in a few bytes: in either program refused at the
    // counts, the message as at the end of the rows.
    for (Flavour f : {Flavour::tree, Flavour::editor}) {
        SCOPED_TRACE(f == Flavour::tree ? "tree" : "editor");
        RecordingReader rr(f);
        const ReadOutcome out = rr.read("xread 1000 20\na 0101;");
        EXPECT_EQ(out.returnCode(), 4);
        EXPECT_EQ(rr.matrix.ntax, 0);
        EXPECT_EQ(rr.reader.lastMessage, "ERROR 4: EOF reading matrix : XREAD @  ");
        EXPECT_EQ(rr.reader.lastLocation,
                  "LINE 2, KEYWORD xread: THE FILE ENDS BEFORE ITS 20 TAXA BY 1000 CHARACTERS");
    }
}

TEST(Reader, TreeTitleRunsItsSettingsBlockAndKeepsTheWholeText) {
    RecordingReader rr(Flavour::tree);
    ASSERT_EQ(rr.read("xread 'Moths $NAKED 1;$' 1 1 a 0 ;").error, Error::none);
    EXPECT_EQ(rr.matrix.title, "Moths $NAKED 1;$");
    ASSERT_EQ(rr.settingsTexts.size(), 1u);
    // The hook gets the text between the dollar signs without them, while the title above keeps
    // both signs and the block.
    EXPECT_EQ(rr.settingsTexts[0], "NAKED 1;");
    // A block still open at the closing quote runs there; the editor runs none.
    RecordingReader open(Flavour::tree);
    ASSERT_EQ(open.read("xread 'x $ALIGN 1;' 1 1 a 0 ;").error, Error::none);
    EXPECT_EQ(open.settingsTexts, std::vector<std::string>{"ALIGN 1;"});
    RecordingReader editor(Flavour::editor);
    ASSERT_EQ(editor.read("xread 'Moths $NAKED 1;$' 1 1 a 0 ;").error, Error::none);
    EXPECT_TRUE(editor.settingsTexts.empty());
    EXPECT_EQ(editor.matrix.titleLines, std::vector<std::string>{"Moths $NAKED 1;$"});
}

// The tree program keeps one string and cuts it at 254 characters, so 200 pass whole and 400 are
// cut. The editor splits the title into lines instead.
TEST(Reader, TitleLengthsOfEachProgram) {
    const std::string longLine(200, 'a');
    RecordingReader tree(Flavour::tree);
    ASSERT_EQ(tree.read("xread '" + longLine + "' 1 1 a 0 ;").error, Error::none);
    EXPECT_EQ(tree.matrix.title, longLine);
    RecordingReader tree2(Flavour::tree);
    ASSERT_EQ(tree2.read("xread '" + longLine + longLine + "' 1 1 a 0 ;").error, Error::none);
    EXPECT_EQ(tree2.matrix.title.size(), 254u);

    // Editor: lines of 80 places, a line feed ending a line, at most 20 lines.
    RecordingReader editor(Flavour::editor);
    std::string title = "first\n" + longLine;
    for (int i = 0; i < 30; ++i) title += "\nline";
    ASSERT_EQ(editor.read("xread '" + title + "' 1 1 a 0 ;").error, Error::none);
    const auto& lines = editor.matrix.titleLines;
    // The text would make 34 lines: one for "first", three for the 200 letters (80, 80 and 40) and
    // 30 of "line". Only the first 20 are kept. A line broken at 80 places has no line feed, one
    // ended by the text keeps it.
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "first\n");
    EXPECT_EQ(lines[1], std::string(80, 'a'));
    EXPECT_EQ(lines[3], std::string(40, 'a') + "\n");
    EXPECT_EQ(lines[4], "line\n");
}

// Character 12 does not exist in a matrix of two, so the first ccode fails. While starting, the
// message is left in lastMessage for the farewell and is not sent to the message hook, so
// `messages` stays empty.
TEST(Reader, WhileStartingTheFirstErrorEndsReading) {
    RecordingReader rr(Flavour::tree);
    const ReadOutcome out = rr.read("xread 2 1 a 01 ; ccode + 12; ccode - 0;");
    EXPECT_EQ(out.error, Error::scopeOutOfBounds);
    EXPECT_EQ(out.returnCode(), 15);
    EXPECT_EQ(rr.reader.lastMessage, "ERROR 15: SCOPE OUT OF BOUNDS : CCODE @ ;");
    EXPECT_EQ(rr.matrix.characters[0].nonadditive, 0);  // the later ccode was not read
    EXPECT_TRUE(rr.messages.empty());
}

// The same text as in the test before, now with running set: the second ccode is carried out, so
// character 0 becomes nonadditive, and lastMessage stays empty because the message went to the
// hook.
TEST(Reader, WhileRunningErrorsAreShownAndReadingGoesOn) {
    RecordingReader rr(Flavour::editor, true);
    const ReadOutcome out = rr.read("xread 2 1 a 01 ; ccode + 12; ccode - 0;");
    ASSERT_EQ(rr.messages.size(), 1u);
    // The line after the message tells where it happened.
    EXPECT_EQ(rr.messages[0], "ERROR 15: SCOPE OUT OF BOUNDS : CCODE @ ;\nLINE 1, KEYWORD ccode");
    EXPECT_EQ(rr.bugchecks, std::vector<int>{15});
    EXPECT_EQ(rr.matrix.characters[0].nonadditive, 1);
    EXPECT_EQ(out.returnCode(), 15);  // the first error, for callers that want it
    EXPECT_TRUE(rr.reader.lastMessage.empty());
}

// A file that is not text (a binary file read by mistake) shows only
// printable text: its control bytes, in the words passed over and in the
// place of an error, stand escaped.
TEST(Reader, ControlBytesOfTheFileAreShownEscaped) {
    // The first text is there to load a matrix, since words are echoed only once one is held.
    RecordingReader rr(Flavour::tree, true);
    (void)rr.read("xread 2 2\na 01\nb 11\n;\nproc /;");
    // A further file: its words are passed over, the last one without the
    // ";" that would end it.
    (void)rr.read("zork\x1b\x07q\x7f x;\n\x1b\x01 y");
    EXPECT_NE(rr.console.find("zork\\x1B\\x07q\\x7F "), std::string::npos) << rr.console;
    ASSERT_EQ(rr.messages.size(), 1u);
    EXPECT_NE(rr.messages[0].find("KEYWORD \\x1B\\x01"), std::string::npos) << rr.messages[0];
    // A line feed is allowed because it parts a message from its place. The test for c >= 0 leaves
    // out bytes above 0x7f, which are negative where char is signed and would otherwise pass for
    // control bytes.
    for (const std::string& shown : {rr.console, rr.messages[0]})
        EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](char c) {
            return (c >= 0 && c < ' ' && c != '\n') || c == 0x7f;
        })) << shown;
}

TEST(Reader, KeywordsBeforeTheMatrixAndUnknownWords) {
    // Before a matrix only xread, quote and proc count; an unknown word's
    // arguments up to its ";" are never taken for keywords.
    RecordingReader rr(Flavour::tree);
    // The names are chosen to tempt the matcher: "ocelli" begins with the "o" that is enough for
    // outgroup, and "tree" with the "tr" that is enough for tread. The default outgroup and the
    // empty tree list show that neither was obeyed. The ccode before xread must leave character 0
    // additive, the one after it must reach character 1.
    const ReadOutcome out = rr.read(
        "nstates num 32; ccode - 0; taxname +40;\n"
        "xread 2 1 a 01 ;\n"
        "cnames {0 ocelli absent present; {1 tree x;\n;\n"
        "hold 100; ccode - 1; proc/;");
    EXPECT_EQ(out.error, Error::none);
    EXPECT_EQ(rr.matrix.characters[0].nonadditive, 0);
    EXPECT_EQ(rr.matrix.characters[1].nonadditive, 1);
    EXPECT_TRUE(rr.matrix.outgroup.size() == 1 && rr.matrix.outgroup[0] == 0);
    EXPECT_TRUE(rr.trees.empty());
    EXPECT_TRUE(rr.reader.procRead);
}

// Each passed section must be left exactly at its ";", or the proc at the end would be missed and
// procRead stay clear.
TEST(Reader, EditorSkipsWhatOnlyTheTreeProgramReads) {
    RecordingReader rr(Flavour::editor);
    EXPECT_EQ(rr.read("xread 2 2 a 01 b 10 ; tread (0 1); hennig; mh*; bb; log x; proc;").error,
              Error::none);
    EXPECT_TRUE(rr.trees.empty());
    EXPECT_TRUE(rr.reader.procRead);
}

// The title holds a ";" on purpose. A skip that stopped there would take the rest of the title and
// the rows for commands; the ccode that follows takes effect only if the whole section was passed.
TEST(Reader, ASecondXreadIsSkippedWithItsTitle) {
    RecordingReader rr(Flavour::tree);
    ASSERT_EQ(rr.read("xread 1 1 a 0 ;").error, Error::none);
    ASSERT_EQ(rr.read("xread 'one; two' 2 2 b 01 c 10 ; ccode - 0;").error, Error::none);
    EXPECT_EQ(rr.matrix.ntax, 1);
    EXPECT_EQ(rr.matrix.characters[0].nonadditive, 1);
}

// The line feed that closes the proc line is not part of the tail, but the one after a "$" belongs
// to its block. The second block has no closing "$" and runs to the end of the text.
TEST(Reader, TreeTrailingTextIsKeptAndItsBlocksRun) {
    RecordingReader rr(Flavour::tree);
    const std::string rest = "comments 0\n$\nNAKED 1;\n{0 wing no yes;\n$\nmore $ALIGN 1;";
    ASSERT_EQ(rr.read("xread 1 1 a 0 ; proc /;\n" + rest).error, Error::none);
    EXPECT_EQ(rr.reader.tail, rest);
    EXPECT_EQ(rr.settingsTexts,
              (std::vector<std::string>{"\nNAKED 1;\n{0 wing no yes;\n", "ALIGN 1;"}));
}

// Text up to the first "#" is comment, and after it each command goes to the hook with its ";".
// The entry that follows "cn" is handed on as a command, while the bare "{1" entry is read by the
// reader itself, so only character 1 is named here.
TEST(Reader, EditorTrailingTextIsCommentThenCommands) {
    RecordingReader rr(Flavour::editor);
    const ReadOutcome out = rr.read(
        "xread 2 1 a 01 ; proc /;\nSAVED FROM NUXA SESSION USING FILE x.ss\nnotes\n"
        "#\ntt ]0;\ncolor text 7;x;\n#\n$\n;\ncn {0 wing no yes;\n{1 leg short long;\n");
    EXPECT_EQ(out.error, Error::none);
    EXPECT_EQ(rr.matrix.commentBlocks,
              std::vector<std::string>{"SAVED FROM NUXA SESSION USING FILE x.ss\nnotes\n"});
    // The "$" before the names opens a block of names alone: nothing of it is
    // kept as the tree program's.
    EXPECT_EQ(rr.commands, (std::vector<std::string>{"tt ]0;", "color text 7;", "x;", "#\n",
                                                     "cn {0 wing no yes;"}));
    EXPECT_EQ(rr.matrix.characters[1].name, "leg");
    EXPECT_EQ(rr.matrix.characters[1].stateNames[1], "long");
    EXPECT_TRUE(rr.matrix.treeSettingsBlocks.empty());
}

// Each entry is taken out with the white space before it, so "NAKED 1;" is followed directly by
// the "x" that came after the second entry. Both entries name character 0, and the later one wins.
TEST(Reader, EditorKeepsOfABlockExactlyWhatItDoesNotReadAsNames) {
    // Names after any white space, a vertical tab included, are names; what
    // is kept is read back as the same block, with no name in it.
    RecordingReader rr(Flavour::editor);
    const ReadOutcome out =
        rr.read("xread 1 4 a 0 b 1 c 0 d 1 ;\nproc /;\n#\n$\nNAKED 1;\n  {0 leg;\n\v{0 arm;x\n$\n");
    EXPECT_EQ(out.error, Error::none);
    EXPECT_EQ(rr.matrix.treeSettingsBlocks, std::vector<std::string>{"\nNAKED 1;x\n"});
    EXPECT_EQ(rr.matrix.characters[0].name, "arm");
}

// The tree section is kept from just after its keyword to its ";", leading blank included,
// together with the taxon names in force when it was read. From the "$" block the cn word and its
// two entries are taken out, but the lone ";" that closed them stays.
TEST(Reader, EditorKeepsTheTreeProgramsTreesAndSettingsBlocksWithoutRunningThem) {
    // A session the tree program saved, with or without comments before its block.
    for (const std::string before : {"", "notes\n#\ncolor text 7;\n"}) {
        SCOPED_TRACE(before);
        RecordingReader rr(Flavour::editor);
        const ReadOutcome out = rr.read(
            "xread 2 4 a 01 b 10 c 11 d 00 ;\ntread 'two' (0 (1 (2 3))) * (0 1 (2 3));\n"
            "outgroup /2 3;\nproc /;\n" +
            before + "$\nMAXTREE 100;\nCHI BWHITE;\ncn {0 wing;\n{1 leg;\n;\n$\n");
        EXPECT_EQ(out.error, Error::none);
        EXPECT_EQ(rr.matrix.treadSections,
                  std::vector<std::string>{" 'two' (0 (1 (2 3))) * (0 1 (2 3));"});
        EXPECT_EQ(rr.matrix.treadTaxonNames, (std::vector<std::vector<std::string>>{
                                                 {"a", "b", "c", "d"}
        }));
        EXPECT_EQ(rr.matrix.treeSettingsBlocks,
                  std::vector<std::string>{"\nMAXTREE 100;\nCHI BWHITE;\n;\n"});
        // Only the names are taken from the block; nothing else is run.
        for (const auto& command : rr.commands)
            EXPECT_TRUE(command.starts_with("cn") || command.starts_with("color")) << command;
        EXPECT_EQ(rr.matrix.characters[1].name, "leg");
        EXPECT_EQ(rr.matrix.primeOutgroup, 2);
    }
}

// The hook's 10 comes back as stopCode, which returnCode() passes on, and the names entry after
// the command must not be read.
TEST(Reader, AHookCanEndReading) {
    RecordingReader rr(Flavour::editor);
    rr.reader.hooks.runCommand = [&](std::string_view) { return 10; };
    const ReadOutcome out = rr.read("xread 1 1 a 0 ; proc;# FOO 1;\n{0 wing;");
    EXPECT_EQ(out.returnCode(), 10);
    EXPECT_TRUE(rr.matrix.characters[0].name.empty());
}

// The hook drops the entry's error and returns 0, so the stop cannot come from its result; it has
// to come from the error the reader itself keeps while starting. The second block is good and
// would name character 0 if it were still run.
TEST(Reader, BadCnamesEntryInTrailingTextEndsStartingReading) {
    RecordingReader rr(Flavour::tree);
    rr.reader.hooks.runSettingsText = [&](std::string_view text) {
        (void)readCnamesEntry(rr.reader, rr.matrix, text);
        return 0;
    };
    const ReadOutcome out = rr.read("xread 1 1 a 0 ; proc;${x;$ ${0 name;$");
    EXPECT_EQ(out.returnCode(), 30);
    EXPECT_TRUE(rr.matrix.characters[0].name.empty());
}

// Both programs get the same error back; they differ in whether the reader itself reports it
// through lastMessage and the hooks.
TEST(Reader, FileNotFoundIsReportedOnlyByTheTreeProgram) {
    RecordingReader tree(Flavour::tree);
    const ReadOutcome out = readDataFile(tree.reader, tree.matrix, "/nonexistent/x.ss");
    EXPECT_EQ(out.returnCode(), 8);
    EXPECT_EQ(tree.reader.lastMessage.substr(0, 25), "ERROR 8: FILE NOT FOUND :");
    RecordingReader editor(Flavour::editor);
    EXPECT_EQ(readDataFile(editor.reader, editor.matrix, "/nonexistent/x.ss").error,
              Error::fileNotFound);
    EXPECT_TRUE(editor.reader.lastMessage.empty());
    EXPECT_TRUE(editor.bugchecks.empty());
    // A folder is no data file either.
    RecordingReader folder(Flavour::tree);
    EXPECT_EQ(readDataFile(folder.reader, folder.matrix, PROJECT_SOURCE_DIR).returnCode(), 8);
}

// A data file reads as its text does, whether it is mapped (a regular file,
// whose pages are given back behind the rows as reading goes) or read as a
// stream (a pipe); an error after the matrix still counts its lines from the
// start of the file.
TEST(Reader, AFileReadsAsItsTextFromDiskOrFromAPipe) {
    constexpr int ntax = 40;
    constexpr int nchar = 40000;  // 1.6 MB of rows: several megabytes' worth of pages given back
    // The generator's sequence is fixed by the standard, and taking the remainder instead of using
    // a library distribution keeps the cells the same everywhere.
    std::mt19937 rng(7);
    std::string text =
        "\xEF\xBB\xBFxread\n" + std::to_string(nchar) + " " + std::to_string(ntax) + "\n";
    constexpr std::string_view cells = "0123456789?-";
    for (int t = 0; t < ntax; ++t) {
        text += "t" + std::to_string(t) + " ";
        for (int c = 0; c < nchar; ++c) text += cells[rng() % cells.size()];
        text += "\n";
    }
    text += ";\nccode + 99999;\n";  // line ntax + 4
    // Running is set so that the ccode error is shown and can be compared. Its line is 44: two
    // lines of heading, 40 rows, the ";" and then the ccode.
    RecordingReader fromText(Flavour::tree, true);
    (void)fromText.read(text);
    ASSERT_EQ(fromText.messages.size(), 1u);
    EXPECT_TRUE(fromText.messages[0].ends_with("LINE 44, KEYWORD ccode")) << fromText.messages[0];

    // The process number keeps test runs going on at the same time from using each other's files.
    const std::string base = ::testing::TempDir() + "/reader_file_" + std::to_string(::getpid());
    const std::string disk = base + ".ss";
    const std::string pipe = base + ".fifo";
    // The unnamed stream is closed at the end of this statement, so the whole text is on disk
    // before anything reads it.
    std::ofstream(disk, std::ios::binary) << text;
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {disk, pipe}) {
        SCOPED_TRACE(path);
        std::thread writer;
        // Opening a pipe for writing waits until the other end is opened for reading, so writing
        // from this thread would block for good.
        if (path == pipe)
            writer = std::thread([&] { std::ofstream(pipe, std::ios::binary) << text; });
        RecordingReader fromFile(Flavour::tree, true);
        (void)readDataFile(fromFile.reader, fromFile.matrix, path);
        // The join must come before the ASSERT lines below: a failed one returns from the test,
        // and destroying a thread not yet joined ends the whole program.
        if (writer.joinable()) writer.join();
        EXPECT_EQ(fromFile.messages, fromText.messages);
        ASSERT_EQ(fromFile.matrix.ntax, ntax);
        ASSERT_EQ(fromFile.matrix.nchar, nchar);
        EXPECT_EQ(fromFile.matrix.nodeStates.sets, fromText.matrix.nodeStates.sets);
        EXPECT_EQ(fromFile.matrix.totalMissing, fromText.matrix.totalMissing);
        for (int c = 0; c < nchar; ++c) {
            ASSERT_EQ(fromFile.matrix.characters[c].highestState,
                      fromText.matrix.characters[c].highestState);
            ASSERT_EQ(fromFile.matrix.characters[c].missingCount,
                      fromText.matrix.characters[c].missingCount);
        }
    }
    // An empty file is an empty text.
    std::ofstream(disk, std::ios::trunc);
    RecordingReader empty(Flavour::tree);
    RecordingReader emptyText(Flavour::tree);
    EXPECT_EQ(readDataFile(empty.reader, empty.matrix, disk).returnCode(),
              emptyText.read("").returnCode());
    EXPECT_EQ(empty.reader.lastMessage, emptyText.reader.lastMessage);
    std::remove(disk.c_str());
    std::remove(pipe.c_str());
}

// The xread word is missing from the expected output because no matrix was held when it was met.
// Each taxon number is echoed with a blank after it, hence the one before the ")".
TEST(Reader, WordsAreEchoedOnceAMatrixIsRead) {
    RecordingReader rr(Flavour::tree);
    ASSERT_EQ(rr.read("xread 2 2 a 01 b 10 ; tread (0 1); proc;").error, Error::none);
    EXPECT_EQ(rr.console, "tread (0 1 )\n\nproc \n");
}

// The last argument is the character at which reading stopped; -1 stands for the end of input and
// prints as a blank. A bad cnames entry formats to an empty string.
TEST(Reader, ErrorFormat) {
    EXPECT_EQ(formatError(Error::scopeOutOfBounds, Flavour::tree, "CCODE", ';'),
              "ERROR 15: SCOPE OUT OF BOUNDS : CCODE @ ;\n");
    EXPECT_EQ(formatError(Error::noXread, Flavour::editor, "?", -1),
              "ERROR 9: NO XREAD, NO NUXA : ? @  \n");
    EXPECT_EQ(formatError(Error::cnamesBadEntry, Flavour::tree, "CNAMES", '{'), "");
}

}  // namespace
}  // namespace core
