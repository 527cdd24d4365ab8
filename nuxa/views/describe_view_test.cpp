/*
 * Types scripted keys into describe_taxa and compares the outcome with the text described gives
 * for the same arguments, with the page, or with the number of pending beeps. The blocks of the
 * file test depend on their order: the first creates out.txt, the second puts its own text there
 * and refuses the overwrite, the third accepts it.
 */
#include "nuxa/views/describe_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "nuxa/edit/describe_test_support.h"
#include "nuxa/screen/screen_test_support.h"

namespace nuxa {
namespace {

using describe_test::described;
using describe_test::moths;
using screen_test::Screen;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct DescribeFile : ::testing::Test {
    // The process id and the test's name go into the folder name, so runs side by side do not
    // share files.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("describe_test_" + std::to_string(::getpid()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string file(const char* name) const { return (folder / name).string(); }
};

TEST_F(DescribeFile, ToAFileThroughTheOverwriteQuestion) {
    const core::DataMatrix m = moths();
    const std::string out = file("out.txt");
    {
        Screen s(out + "<Enter>");
        describe_taxa(s.screen, m, "(", false, {});
        EXPECT_EQ(readFile(out), described(m, "(", false, {}));
        EXPECT_EQ(s.page.pendingBells, 0);
    }
    {
        std::ofstream(out) << "keep";
        Screen s(out + "<Enter>n<Enter>");
        describe_taxa(s.screen, m, "*", false, {});
        // The box placed at 10, 20 has its text at 11, 22; the 19 cells hold the 5 of "FILE " and
        // 14 of the path.
        EXPECT_EQ(s.row(11, 22, 19), "FILE " + out.substr(0, 14));
        EXPECT_EQ(readFile(out), "keep");
        EXPECT_EQ(s.page.pendingBells, 1);
    }
    {
        Screen s(out + "<Enter>y<Enter>");
        describe_taxa(s.screen, m, "*", true, {});
        EXPECT_EQ(readFile(out), described(m, "*", true, {}));
    }
    {
        // The folder no/such was not created, so the file cannot be written.
        Screen s(file("no/such/folder.txt") + "<Enter>");
        describe_taxa(s.screen, m, "*", true, {});
        EXPECT_EQ(s.page.pendingBells, 1);
    }
}

TEST(Describe, OnTheScreenAfterTheQuestion) {
    const core::DataMatrix m = moths();
    // The first Enter answers the file question, the second is there for a pause.
    Screen s("<Enter><Enter>");
    describe_taxa(s.screen, m, "(", false, {});
    EXPECT_EQ(s.row(1, 1, 34), "DESCRIPTIONS OF SELECTED TERMINALS");
    EXPECT_EQ(s.row(3, 0, 8), "1. Beta:");
    EXPECT_EQ(s.row(5, 0, 42), "    wing colour black; c1 unknown; antenna");
}

}  // namespace
}  // namespace nuxa
