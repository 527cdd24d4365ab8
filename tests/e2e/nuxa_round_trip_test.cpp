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

}  // namespace
}  // namespace nuxa_e2e
