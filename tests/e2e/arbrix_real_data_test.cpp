// Published matrices: the status line of arbrix agrees with the figures
// checked independently for their published trees.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/arbrix_harness.h"
#include "tests/shared_data.h"

namespace arbrix_e2e {
namespace {

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ArbrixRealData, TheropodCranialMatrixScoresItsPublishedTree) {
    const std::string path =
        std::string(SHARED_DATA_DIR) + "/mounce2014_allain2012_theropods_cranial.tnt";
    if (!test_data::sharedDataHere(path)) GTEST_SKIP() << "no real data here";
    // The tree comes from the study's own tree file; it goes in before proc.
    const std::string tree =
        "tread (0 (1 ((5 (4 (2 3))) ((6 7) (((8 (16 (15 (20 (18 (17 19)))))) (21 22)) "
        "((9 (13 (12 14))) (10 11)))))));\n";
    struct Case {
        const char* name;
        const char* codes;
        const char* status;
    };
    const Case cases[] = {
  // Characters without codes are additive here: L 206, CI 0.4417, RI 0.6483.
        {"all additive",    "",             "  L=206 CI=44 RI=64 C,T=75,23 TREE 0 of 1 ''"},
 // As the study scored them: L 183, CI 0.4973, RI 0.6726.
        {"all nonadditive", "ccode - .;\n", "  L=183 CI=49 RI=67 C,T=75,23 TREE 0 of 1 ''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = readWhole(path);
        const std::size_t proc = text.rfind("proc");
        ASSERT_NE(proc, std::string::npos);
        text.insert(proc, std::string(c.codes) + tree);
        e2e::TempFolder dir;
        dir.write("theropods.ss", text);
        const auto r = runArbrix(dir, "qy", {"theropods.ss"});
        EXPECT_EQ(r.returnCode, 0) << r.out;
        EXPECT_NE(dir.read("transcript.txt").find(c.status), std::string::npos)
            << dir.read("transcript.txt");
    }
}

}  // namespace
}  // namespace arbrix_e2e
