// NEXUS matrices in the editor: the published search matrices open, the
// typed NEXUS command and a .nex name write NEXUS files that open again,
// and a .tnt save keeps the later dialect's commands the editor does not
// edit, where they stood.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/nuxa_harness.h"

namespace nuxa_e2e {
namespace {

namespace fs = std::filesystem;
using e2e::contains;

TEST(NuxaNexus, EverySearchMatrixOpens) {
    const fs::path searchDir = fs::path(SHARED_DATA_DIR) / ".." / "search";
    if (!fs::is_directory(searchDir)) GTEST_SKIP() << "no shared data folder";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(searchDir)) {
        if (entry.path().extension() != ".nex") continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        e2e::TempFolder dir;
        const auto r = runNuxa(dir, "<Shot s.txt>qy", {entry.path().string()});
        EXPECT_EQ(r.returnCode, 0) << r.err;
        // The status line says how the characters read: all nonadditive.
        const platform::TextPage page = shot(dir, "s.txt");
        EXPECT_NE(
            text(page, platform::textRows - 1, 0, platform::textColumns).find("NEXUS NONADD "),
            std::string::npos)
            << text(page, platform::textRows - 1, 0, platform::textColumns);
    }
    EXPECT_EQ(files, 2);
}

TEST(NuxaNexus, NexusFilesWrittenOpenAgainTheSame) {
    e2e::TempFolder dir;
    dir.write("m.tnt",
              "xread\n'moths'\n4 4\nalba 01[01]2\nbeta 0011\ngamma 1?10\ndelta 1111\n;\n"
              "cc - 0.2;\ntread ((0 1)(2 3));\nproc /;\n");
    auto r = runNuxa(dir, "<F10>NEXUS<Enter><Esc><F10>SAVE other.nex<Enter><Esc>qy", {"m.tnt"});
    ASSERT_EQ(r.returnCode, 0) << r.err;
    ASSERT_TRUE(dir.exists("m.nex"));
    const std::string nexus = dir.read("m.nex");
    EXPECT_EQ(nexus.rfind("#NEXUS\n", 0), 0u) << nexus;
    EXPECT_TRUE(contains(nexus, "alba   01{01}2")) << nexus;
    EXPECT_TRUE(contains(nexus, "TYPESET * UNTITLED = unord: 1-4;")) << nexus;
    EXPECT_TRUE(contains(nexus, "TREE tree_0 = [&R] ((1,2),(3,4));")) << nexus;
    EXPECT_EQ(dir.read("other.nex").substr(nexus.find('\n')), nexus.substr(nexus.find('\n')));
    // Opened again and saved in the Hennig86 form, the same matrix.
    r = runNuxa(dir, "<F10>SAVE back.tnt<Enter><Esc>qy", {"m.nex"});
    ASSERT_EQ(r.returnCode, 0) << r.err;
    const std::string back = dir.read("back.tnt");
    EXPECT_TRUE(contains(back, "alba  01[01]2\nbeta  0011\ngamma 1?10\ndelta 1111\n;\n")) << back;
    EXPECT_TRUE(contains(back, ";\ncc - 0.3;\n")) << back;
    EXPECT_TRUE(contains(back, "tread 'tree 0' ((0 1)(2 3))")) << back;
}

TEST(NuxaNexus, ATntSaveKeepsTheDialectsCommandsInPlace) {
    const fs::path file =
        fs::path(SHARED_DATA_DIR) / "mounce2014_brochu2010_crocodylids_interleaved.tnt";
    if (!fs::exists(file)) GTEST_SKIP() << "no shared data folder";
    e2e::TempFolder dir;
    const auto r = runNuxa(dir, "<F10>SAVE copy.tnt<Enter><Esc>qy", {file.string()});
    ASSERT_EQ(r.returnCode, 0) << r.err;
    const std::string saved = dir.read("copy.tnt");
    const std::size_t proc = saved.find("proc /;");
    const std::size_t blocks = saved.find("blocks 0 56;\n");
    const std::size_t xgroup = saved.find("xgroup =0 (pcran) 56.79;\n");
    EXPECT_NE(blocks, std::string::npos) << saved;
    EXPECT_NE(xgroup, std::string::npos) << saved;
    EXPECT_LT(blocks, proc);
    EXPECT_LT(xgroup, proc);
    EXPECT_LT(saved.find("\n;\n"), blocks);
}

}  // namespace
}  // namespace nuxa_e2e
