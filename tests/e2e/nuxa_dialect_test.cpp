// The later dialect's files in the editor: every published matrix opens,
// the grid shows bracketed cells with the polymorphism symbol and the
// characters' codes on the status line, and a save reads back the same.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/nuxa_harness.h"
#include "tests/shared_data.h"

namespace nuxa_e2e {
namespace {

namespace fs = std::filesystem;

TEST(NuxaDialect, EveryPublishedMatrixOpens) {
    const fs::path dataDir{SHARED_DATA_DIR};
    if (!test_data::sharedDataHere(dataDir)) GTEST_SKIP() << "no real data here";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dataDir)) {
        if (entry.path().extension() != ".tnt") continue;
        SCOPED_TRACE(entry.path().filename().string());
        e2e::TempFolder dir;
        const auto r = runNuxa(dir, "qy", {entry.path().string()});
        EXPECT_EQ(r.returnCode, 0) << r.err;
        ++files;
    }
    EXPECT_GT(files, 10);
}

TEST(NuxaDialect, GridShowsBracketsAndTheReadingAndSavesThemBack) {
    e2e::TempFolder dir;
    dir.write(
        "m.tnt",
        "nstates num 11;\nxread\n4 4\na 0[21]1A\nb 0111\nc 1000\nd 1001\n;\ncc + 3;\nproc /;\n");
    const auto r = runNuxa(
        dir, "<Shot s.txt><F10>SAVE copy.tnt<Enter><Esc><A-equals><Shot t.txt>qyn", {"m.tnt"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    const platform::TextPage page = shot(dir, "s.txt");
    // The status line ends with how the characters read now: character 3
    // is coded additive; Alt-= makes character 0 additive too.
    EXPECT_EQ(text(page, 24, 57, 23), " DIALECT ADD 1 NONADD 3");
    EXPECT_EQ(text(shot(dir, "t.txt"), 24, 57, 23), " DIALECT ADD 2 NONADD 2");
    EXPECT_NE(text(page, 2, 0, 40).find("0*1A"), std::string::npos) << text(page, 2, 0, 40);
    const std::string saved = dir.read("copy.tnt");
    EXPECT_NE(saved.find("0[21]1A"), std::string::npos) << saved;
    EXPECT_NE(saved.find("cc + 3;"), std::string::npos) << saved;
    EXPECT_NE(saved.find("cc - 0.2;"), std::string::npos) << saved;
}

TEST(NuxaDialect, LetterStatesTypedIntoTheGridAreSavedAndReadBack) {
    e2e::TempFolder dir;
    dir.write("m.tnt", "nstates num 32;\nxread\n4 4\na 0101\nb 0011\nc 1100\nd 1110\n;\nproc /;\n");
    // B and V are states 11 and 31 of the 32 declared; W is none and types nothing.
    const auto r = runNuxa(dir, "BWV<F10>SAVE copy.tnt<Enter><Esc>qyn", {"m.tnt"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    const std::string saved = dir.read("copy.tnt");
    EXPECT_NE(saved.find("nstates num 32;"), std::string::npos) << saved;
    EXPECT_NE(saved.find("a BV01\n"), std::string::npos) << saved;
    const auto again = runNuxa(dir, "<Shot s.txt>qy", {"copy.tnt"});
    EXPECT_EQ(again.returnCode, 0) << again.err;
    EXPECT_NE(text(shot(dir, "s.txt"), 2, 0, 40).find("BV01"), std::string::npos)
        << text(shot(dir, "s.txt"), 2, 0, 40);
}

TEST(NuxaDialect, AReadingErrorSaysWhere) {
    e2e::TempFolder dir;
    dir.write("bad.tnt", "xread\n3 2\nalpha 0A1\nbeta 000\n;\nproc /;\n");
    const auto r = runNuxa(dir, "<Enter>", {"bad.tnt"});  // Enter after the bugcheck
    EXPECT_EQ(r.returnCode, 14);
    EXPECT_NE(r.err.find("ERROR 14: XREAD : XREAD @ A : RETURN CODE: 14\nLINE 3, TAXON alpha"),
              std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace nuxa_e2e
