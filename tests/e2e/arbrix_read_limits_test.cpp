// Files that would read without end or build what the arrays cannot hold:
// a data file that READs itself (at start, from a typed READ, as the tree
// file), trees nested deeper than any tree of the taxa, and the commands of
// a start-up block before any tree exists. Each ends with a message and a
// numbered code, never a crash, in the release and the sanitizer builds.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

using e2e::contains;
using e2e::count;
using e2e::TempFolder;

const std::string fiveTaxa = "xread\n5 5\na 00000\nb 00111\nc 11000\nd 11110\ne 12111\n;\n";

e2e::RunResult runBatch(const TempFolder& dir, const std::string& lines,
                        std::vector<std::string> files) {
    dir.write("batch.txt", lines);
    std::vector<std::string> arguments = {"--batch", "batch.txt"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    return runArbrix(dir, "", arguments);
}

TEST(ArbrixReadLimits, AFileThatReadsItselfIsRefusedSixteenDeepEveryWayItComes) {
    const std::string refused = "self.ss NOT READ: 16 FILES ARE BEING READ INSIDE ONE ANOTHER";
    struct Case {
        const char* how;
        const char* batch;
        std::vector<std::string> files;
        int code;
    };
    const Case cases[] = {
        {"the data file",              "",               {"self.ss"},             16},
        {"the tree file",              "",               {"plain.ss", "self.ss"}, 16},
        {"a typed READ (batch fails)", "READ self.ss\n", {"plain.ss"},            42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TempFolder dir;
        dir.write("self.ss", fiveTaxa + "proc /;\n$\nREAD self.ss;\n$\n");
        dir.write("plain.ss", fiveTaxa + "proc /;\n");
        const auto r = runBatch(dir, c.batch, c.files);
        EXPECT_EQ(r.returnCode, c.code) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "ERROR 16: READ NESTED TOO DEEP")) << r.out;
        EXPECT_TRUE(contains(r.out, refused)) << r.out;
        // Said once, not once for every file of the chain: on the message row
        // while running, then in the farewell.
        const std::string transcript = dir.read("transcript.txt");
        const std::string screen = transcript.substr(0, transcript.find("ENDED GRACEFULLY"));
        EXPECT_EQ(count(screen, refused), c.code == 42 ? 1u : 0u) << transcript;
        EXPECT_EQ(count(transcript, refused), c.code == 42 ? 2u : 1u) << transcript;
        EXPECT_TRUE(contains(r.out, "WE NOW RETURN CONTROL")) << r.out;
    }
}

TEST(ArbrixReadLimits, TreesDeeperThanTheTaxaAllowAreErrorThirteen) {
    const std::string deep(200000, '(');
    const std::string close(200000, ')');
    struct Case {
        const char* what;
        std::string data;
        std::string treeFile;  // none when empty
        const char* message;
    };
    const Case cases[] = {
        {"tread",  fiveTaxa + "tread " + deep + "0 1 2 3 4" + close + ";\nproc /;\n", "",
         "ERROR 13: TREAD"                                     },
        {"Newick", fiveTaxa + "proc /;\n",                                            deep + "a,b,c,d,e" + close + ";\n",
         "TREE NEWICK 0: MORE GROUPS THAN A TREE OF 5 TAXA HAS"},
        {"NEXUS",  fiveTaxa + "proc /;\n",
         "#NEXUS\nBEGIN TREES;\nTREE deep = " + deep + "a,b,c,d,e" + close + ";\nEND;\n",
         "TREE deep: MORE GROUPS THAN A TREE OF 5 TAXA HAS"    },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        dir.write("data.ss", c.data);
        std::vector<std::string> files = {"data.ss"};
        if (!c.treeFile.empty()) {
            dir.write("trees.tre", c.treeFile);
            files.push_back("trees.tre");
        }
        const auto r = runBatch(dir, "", files);
        EXPECT_EQ(r.returnCode, 13) << r.out.substr(0, 2000) << r.err;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out.substr(r.out.size() - 600);
    }
}

TEST(ArbrixReadLimits, CommandsOfAStartUpBlockRunBeforeAnyTreeIsRead) {
    // No tread: the codes, a READ of a folder and the reports run before the
    // comb is made, and a matrix of no taxa has no tree at all.
    struct Case {
        const char* what;
        std::string data;
        int code;
    };
    const Case cases[] = {
        {"CCODE",           fiveTaxa + "proc /;\n$\nCCODE - 0 /3 2.4 ] 1;\n$\n", 0},
        {"READ /",          fiveTaxa + "proc /;\n$\nREAD /;\nCCODE + .;\n$\n",   8},
        {"XSTEPS and LIST", fiveTaxa + "proc /;\n$\nXSTEPS W;\nLIST;\n$\n",      0},
        {"no taxa",         "xread\n5 0\n;\nproc /;\n$\nCCODE - 0;\n$\n",        0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        dir.write("data.ss", c.data);
        const auto r = runBatch(dir, "", {"data.ss"});
        EXPECT_EQ(r.returnCode, c.code) << r.out << r.err;
        EXPECT_FALSE(contains(r.err, "AddressSanitizer")) << r.err;
        EXPECT_TRUE(contains(r.out, "WE NOW RETURN CONTROL")) << r.out;
    }
}

}  // namespace
}  // namespace arbrix_e2e
