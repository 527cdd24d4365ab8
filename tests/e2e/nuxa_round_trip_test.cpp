// What the editor does not edit comes back as it was: a data file with
// trees, an outgroup and both programs' settings, edited and saved in the
// editor, reads back in the tree program with the same trees, outgroup and
// settings.

#include "tests/e2e/nuxa_harness.h"

namespace nuxa_e2e {
namespace {

using e2e::contains;

// The tree program's view of a data file: its outgroup listing, its trees
// as TSAVE writes them and its settings as CLSAVE writes them.
struct TreeProgramView {
    std::string outgroup, trees, settings;
};

TreeProgramView treeProgramView(const e2e::TempFolder& dir, const std::string& file) {
    dir.write("view.txt", "OUTGROUP\nTSAVE view.tre\nCLSAVE view.arx\n");
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    const auto r = e2e::runProgram(ARBRIX_EXE, {"--batch", "view.txt", file}, options);
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    TreeProgramView v;
    const std::size_t at = r.out.find("OUTGROUPS SET:");
    if (at != std::string::npos) v.outgroup = r.out.substr(at, r.out.find("\n\n", at + 16) - at);
    v.trees = dir.read("view.tre");
    v.settings = dir.read("view.arx");
    std::remove(dir.file("view.tre").c_str());
    std::remove(dir.file("view.arx").c_str());
    return v;
}

TEST(NuxaRoundTrip, TreesOutgroupAndTheTreeProgramsSettingsSurviveAnEditorSave) {
    e2e::TempFolder dir;
    const std::string data =
        "xread\n'four'\n3 4\nA 001\nB 210\nC 200\nD 111\n;\n"
        "cc /3 1;\ntread 'mine' (0 (1 (2 3))) * ((0 1)(2 3));\noutgroup /2 3;\nproc /;\n"
        "notes of ours\n#\ncolor hilight 47;\n$\nHHSCRN 12;\nCFOR LRED;\ncn {0 leg;\n$\n";
    dir.write("m.ss", data);
    dir.write("orig.ss", data);
    const TreeProgramView before = treeProgramView(dir, "orig.ss");
    ASSERT_TRUE(contains(before.settings, "HHSCRN 12;")) << before.settings;
    ASSERT_TRUE(contains(before.outgroup, "2.C PRIME")) << before.outgroup;

    // A cell edited, then saved over the data file; twice, so the second
    // save reads what the first wrote.
    struct Round {
        const char* keys;
        const char* row;
    };
    for (const Round& round : {
             Round{"9<A-f>sy<Esc>qy",        "A 901\n"},
             Round{"<Right>5<A-f>sy<Esc>qy", "A 951\n"}
    }) {
        SCOPED_TRACE(round.keys);
        const e2e::RunResult r = runNuxa(dir, round.keys, {"m.ss"});
        EXPECT_EQ(r.returnCode, 0) << r.err;
        const std::string saved = dir.read("m.ss");
        EXPECT_TRUE(contains(saved, round.row)) << saved;
        const TreeProgramView after = treeProgramView(dir, "m.ss");
        EXPECT_EQ(after.trees, before.trees);
        EXPECT_EQ(after.outgroup, before.outgroup);
        EXPECT_EQ(after.settings, before.settings);
        // The editor's own part and the names, once each.
        EXPECT_EQ(e2e::count(saved, "color hilight 47;"), 1u) << saved;
        EXPECT_EQ(e2e::count(saved, "{0 leg;"), 1u) << saved;
        EXPECT_EQ(e2e::count(saved, "HHSCRN 12;"), 1u) << saved;
    }
}

// A further file read into the matrix held (trees ending in proc, a block of
// names and settings) adds to the data file's own part and takes nothing
// from it.
TEST(NuxaRoundTrip, AFurtherFileReadKeepsTheDataFilesTextAfterProc) {
    e2e::TempFolder dir;
    dir.write("m.ss",
              "xread\n'four'\n3 4\nA 001\nB 210\nC 200\nD 111\n;\ntread (0 (1 (2 3)));\n"
              "proc /;\nnotes of ours\n#\ncolor hilight 47;\ntt { grp 0.1;\n$\nHHSCRN 12;\n"
              "cn {0 leg;\n$\n");
    dir.write("trees.tre", "tread 'two' (0(1(2 3 *\n(0(2(1 3;\nproc /;\n");
    dir.write("names.ss", "proc /;\n$\nNAKED 1;\n{1 arm short long;\n$\n");
    const e2e::RunResult r =
        runNuxa(dir, "<F10>READ trees.tre<Enter>READ names.ss<Enter><Esc><A-f>sy<Esc>qy", {"m.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    const std::string saved = dir.read("m.ss");
    for (const char* kept :
         {"notes of ours", "color hilight 47;", "tt { grp 0.1;", "HHSCRN 12;", "{0 leg;",
          "(0 (1 (2 3)));", "(0(2(1 3;", "NAKED 1;", "{1 arm short long;"}) {
        SCOPED_TRACE(kept);
        EXPECT_EQ(e2e::count(saved, kept), 1u) << saved;
    }
}

}  // namespace
}  // namespace nuxa_e2e
