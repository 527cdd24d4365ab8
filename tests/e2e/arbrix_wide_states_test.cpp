// Files with states above 15 (the later dialect's letters up to V) are
// optimised on all their states: changes to and from such states count.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

using e2e::contains;
using e2e::TempFolder;

TEST(ArbrixWideStates, ChangesBetweenStatesAboveFifteenCount) {
    struct Case {
        const char* codes;
        const char* length;
    };
    // Character 0: 0 V V 0 on ((0 1)(2 3)), two changes between 0 and 31.
    // Character 1: G H H G, two changes between 16 and 17. Additive: 2 x 31
    // + 2 x 1; nonadditive: one step a change.
    const Case cases[] = {
        {"cc + .;", "  L=64 "},
        {"cc - .;", "  L=4 " },
    };
    for (const Case& c : cases) {
        TempFolder dir;
        dir.write("wide.tnt",
                  std::string("nstates num 32;\nxread\n2 4\nA 0G\nB VH\nC VH\nD 0G\n;\n") +
                      c.codes + "\ntread ((0 1)(2 3));\nproc /;\n");
        const auto r = runArbrix(dir, "qy", {"wide.tnt"});
        ASSERT_EQ(r.returnCode, 0) << r.out << r.err;
        EXPECT_TRUE(contains(dir.read("transcript.txt"), c.length)) << c.codes << "\n"
                                                                    << dir.read("transcript.txt");
    }
}

// State V (31) arises twice, to taxa 1 and 3: both changes are homoplastic,
// as a state below 10 arising twice is; state 1 of character 1 arises once.
TEST(ArbrixWideStates, TableOfChangesJudgesHighStatesHomoplasticByTheirOrigins) {
    TempFolder dir;
    dir.write("wide.tnt",
              "nstates num 32;\nxread\n2 6\nA 00\nB V1\nC 00\nD V0\nE 00\nF 00\n;\n"
              "cc - .;\ntread ((0 1) (2 3) (4 5));\nproc /;\n");
    dir.write("batch.txt", "LIST changes.csv\n");
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    const auto r = e2e::runProgram(ARBRIX_EXE, {"--batch", "batch.txt", "wide.tnt"}, options);
    ASSERT_EQ(r.returnCode, 0) << r.err;
    EXPECT_EQ(dir.read("changes.csv"),
              "node,parent,character,from,to,steps,change,homoplastic\n"
              "3,7,0,0,31,1,forward,1\n"
              "1,8,0,0,31,1,forward,1\n"
              "1,8,1,0,1,1,forward,0\n");
}

// Characters 3 and 4 hold only states above 15: 16 17 17 16 and 17 17 ? 16.
std::string fourWide() {
    return "nstates num 32;\nxread\n'four'\n5 4\nA 001GH\nB 210HH\nC 200H?\nD 111GG\n;\n"
           "cc - 3 4;\ntread (0 (1 (2 3)));\nproc /;\n";
}

// The changes of a synapomorphy list, "node:character:from>to", those to a
// missing entry left out (the table has no row for them).
std::set<std::string> listedChanges(const std::string& list) {
    std::set<std::string> changes;
    const std::regex heading("^(?:Node )?([0-9]+)[.:]");
    const std::regex change(" ([0-9]+):([0-9]+)>([0-9]+)");
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        std::smatch node;
        if (!std::regex_search(line, node, heading)) continue;
        for (std::sregex_iterator m(line.begin(), line.end(), change), end; m != end; ++m)
            changes.insert(node[1].str() + ":" + (*m)[1].str() + ":" + (*m)[2].str() + ">" +
                           (*m)[3].str());
    }
    return changes;
}

// The same from the table of changes.
std::set<std::string> tabledChanges(const std::string& csv) {
    std::set<std::string> changes;
    const std::regex row("^([0-9]+),[0-9]+,([0-9]+),([0-9]+),([0-9]+),");
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, row))
            changes.insert(m[1].str() + ":" + m[2].str() + ":" + m[3].str() + ">" + m[4].str());
    }
    return changes;
}

// The list, on the screen and in a file, names the changes between states
// above 15 with their numbers, as the table does; the descriptions name the
// states the taxa hold.
TEST(ArbrixWideStates, TheReportsShowStatesAboveFifteen) {
    TempFolder dir;
    dir.write("wide.tnt", fourWide());
    dir.write("batch.txt", "LIST\nLIST syn.txt\nLIST changes.csv\nDESCRIBE\n");
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    const auto r = e2e::runProgram(ARBRIX_EXE, {"--batch", "batch.txt", "wide.tnt"}, options);
    ASSERT_EQ(r.returnCode, 0) << r.err;
    const std::string list = dir.read("syn.txt");
    EXPECT_TRUE(contains(list,
                         "Node 5: ( B, C, D ) :  0:0>2 [1 deviant desc.], 1:0>1 [1 deviant "
                         "desc.], 3:16>17 [1 deviant desc.]\n"))
        << list;
    EXPECT_TRUE(contains(list, "Node 4: ( C, D ) :  4:17>16? [1 missing desc.]\n")) << list;
    EXPECT_TRUE(contains(list, "3. D:  0:2>1, 2:0>1, 3:17>16\n")) << list;
    EXPECT_TRUE(contains(r.out, list.substr(list.find("Node 5")))) << r.out;
    EXPECT_EQ(listedChanges(list), tabledChanges(dir.read("changes.csv")));
    EXPECT_TRUE(contains(r.out, "3. D:\n\n    c0 1; c1 1; c2 1; c3 16; c4 16\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "c3 16 or 17; c4 16 or 17 or unknown")) << r.out;
}

// On the stegosaur matrix (states up to V, 31) the list names every change
// the table holds, and only those beside the changes to missing entries.
TEST(ArbrixWideStates, OnAPublishedMatrixTheListNamesEveryChangeOfTheTable) {
    const std::string path =
        std::string(SHARED_DATA_DIR) + "/lloyd_maidment2008_stegosaurs_nstates32.tnt";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real data here";
    TempFolder dir;
    std::filesystem::copy_file(path, dir.file("stegosaurs.tnt"));
    dir.write("batch.txt", "LIST syn.txt\nLIST changes.csv\n");
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    const auto r = e2e::runProgram(ARBRIX_EXE, {"--batch", "batch.txt", "stegosaurs.tnt"}, options);
    ASSERT_EQ(r.returnCode, 0) << r.err;
    const std::set<std::string> listed = listedChanges(dir.read("syn.txt"));
    EXPECT_EQ(listed, tabledChanges(dir.read("changes.csv")));
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [](const std::string& change) {
        return std::stoi(change.substr(change.find('>') + 1)) > 15;
    })) << "changes to states above 15 are listed";
}

// FRC, Ctrl-F and Shift-F9 change the 32-bit sets with the 16-bit ones:
// afterwards the list and the table agree, and show the edit.
TEST(ArbrixWideStates, EditsOfTheStatesKeepBothTablesInStep) {
    struct Case {
        const char* name;
        const char* keys;
        std::vector<std::string> changes;  // after the edit, among others
    };
    // clang-format off
    const Case cases[] = {
        // Node 5's state 16 of character 3 steps past the highest, 17, to
        // the lowest, 0: the changes to 17 move up to node 4 and taxon 1.
        {"FRC",      "<A-f>x3<Enter><Mouse 26 79 0><Ins>", {"5:3:16>0", "4:3:0>17", "1:3:0>17"}},
        // Node 4's 16 of character 4 rested on C's missing entry: it takes
        // its parent's 17 and the change moves down to taxon 3.
        {"Ctrl-F",   "<C-f>",                              {"3:4:17>16"}                        },
        // 17 - s: 16 becomes 1, 17 becomes 0.
        {"Shift-F9", "x3<Enter><S-F9>",                    {"5:3:1>0", "3:3:0>1"}               },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        dir.write("wide.tnt", fourWide());
        const auto r = runArbrix(
            dir, std::string(c.keys) + "<F10>LIST after.txt<Enter>LIST after.csv<Enter>QUIT<Enter>",
            {"wide.tnt"});
        ASSERT_EQ(r.returnCode, 0) << r.out;
        const std::set<std::string> listed = listedChanges(dir.read("after.txt"));
        EXPECT_EQ(listed, tabledChanges(dir.read("after.csv"))) << dir.read("after.txt");
        for (const std::string& change : c.changes)
            EXPECT_TRUE(listed.contains(change)) << change << "\n" << dir.read("after.txt");
    }
}

}  // namespace
}  // namespace arbrix_e2e
