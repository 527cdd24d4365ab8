/*
 * Runs the system helpers against the real clock, file system, shell and child programs. Tests
 * that make files use SystemFolder, which gives each a folder of its own, while console text goes
 * through in-memory streams. Results are judged by what is left behind, such as file contents and
 * exit statuses, as well as by return values.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/system/clock.h"
#include "platform/system/console.h"
#include "platform/system/printer.h"
#include "platform/system/processes.h"
#include "platform/system/temp_files.h"
#include "platform/system/wide_listing.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A fresh folder of the test's own, removed afterwards.
class SystemFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep tests running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() /
              ("system_test_" + std::to_string(getpid()) + "_" + info->name());
        // Clears what an interrupted run with the same process id may have left.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string at(const std::string& name) const { return (dir / name).string(); }
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

TEST(Clock, DateIsMonthDayAndTwoDigitYear) {
    ClockReading c;
    // Single-digit fields show that zeros are filled in.
    c.year = 2007, c.month = 1, c.day = 5, c.hour = 9, c.minute = 3, c.second = 7;
    EXPECT_EQ(formatDate(c), "01/05/07");
    EXPECT_EQ(formatTime(c), "09:03:07");
    // A year ending in 00 must still print both digits.
    c.year = 2000, c.month = 12, c.day = 31;
    EXPECT_EQ(formatDate(c), "12/31/00");
    ClockReading now = readClock();
    EXPECT_GE(now.year, 2024);
    EXPECT_EQ(formatDate(now).size(), 8u);
    EXPECT_LT(now.hundredths, 100);
}

TEST_F(SystemFolder, TempFilesAreMadePrivatelyInTmpdirAndRemovedTogether) {
    const char* old = std::getenv("TMPDIR");
    // Copied into a string because the pointer from getenv may not outlive the setenv below.
    std::string saved = old != nullptr ? old : "";
    // The trailing slash tests that the folder and file name are still joined properly.
    setenv("TMPDIR", (dir.string() + "/").c_str(), 1);
    TempFiles files;
    std::string a, b, c;
    ASSERT_TRUE(makeTempFile(files, "tail", a));
    // The same stem twice must give two different files.
    ASSERT_TRUE(makeTempFile(files, "tail", b));
    // This stem holds parent-folder steps and a space; the file must still land directly in `dir`.
    ASSERT_TRUE(makeTempFile(files, "../../x y", c));
    if (old != nullptr) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    EXPECT_NE(a, b);
    for (const auto& p : {a, b, c}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(fs::path(p).parent_path(), dir) << "a stem cannot lead out of the folder";
        struct stat st {};
        ASSERT_EQ(stat(p.c_str(), &st), 0);
        // 0600 means that the owner alone can read and write.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    removeTempFile(files, a);
    EXPECT_FALSE(fs::exists(a));
    // Removing one file also drops its path from the list, leaving b and c for removeTempFiles.
    EXPECT_EQ(files.paths.size(), 2u);
    removeTempFiles(files);
    EXPECT_FALSE(fs::exists(b));
    EXPECT_FALSE(fs::exists(c));
    EXPECT_TRUE(files.paths.empty());
}

TEST(Console, AsksForTheDataFileAndReadsOneLine) {
    char input[] = "data.ss\r\nmore\n";
    // The size leaves out the array's closing null, which would otherwise be read as one more
    // input byte.
    std::FILE* in = fmemopen(input, sizeof input - 1, "r");
    char* shown = nullptr;
    std::size_t shownSize = 0;
    std::FILE* out = open_memstream(&shown, &shownSize);
    std::string name;
    printBanner(out, "ARBRIX", "1.2");
    ASSERT_TRUE(askDataFileName(in, out, name));
    EXPECT_EQ(name, "data.ss");
    // Getting "more" shows that the first read stopped at its own newline and took nothing
    // further.
    ASSERT_TRUE(consoleReadLine(in, name));
    EXPECT_EQ(name, "more");
    EXPECT_FALSE(consoleReadLine(in, name)) << "end of input";
    // Closing brings `shown` and `shownSize` up to date, so it must come before they are used; the
    // buffer is then the test's to free.
    std::fclose(out);
    EXPECT_EQ(std::string(shown, shownSize), "ARBRIX VERSION 1.2\n\nENTER NAME OF DATA FILE: \n");
    std::free(shown);
    std::fclose(in);
}

TEST_F(SystemFolder, ChildProgramsGetTheirArgumentUntouchedByAnyShell) {
    // A shell would split this name at the semicolon and run the touch inside it. Passed as one
    // argument, it is simply an odd file name.
    const std::string odd = at("a;b $(touch pwned) 'c'");
    EXPECT_EQ(runChild("touch", odd), 0);
    EXPECT_TRUE(fs::exists(odd));
    // The relative path is right here, since a touch run by a shell would work in the current
    // folder.
    EXPECT_FALSE(fs::exists("pwned"));
    // A program that ran and failed gives its own status, 1, unlike notStarted for one that could
    // not be started.
    EXPECT_EQ(runChild("false", "x"), 1);
    EXPECT_EQ(runChild("no-such-program-here", "x"), notStarted);
    EXPECT_EQ(runChild("", "x"), notStarted);
    EXPECT_FALSE(findProgram("sh").empty());
    EXPECT_TRUE(findProgram("no-such-program-here").empty());
}

TEST_F(SystemFolder, ShellLinesRunWithTheShell) {
    EXPECT_EQ(runShellLine("exit 3"), 3);
    // The && and the redirection work only if a shell reads the line.
    EXPECT_EQ(runShellLine("cd '" + dir.string() + "' && ls -C > listing"), 0);
    EXPECT_TRUE(fs::exists(at("listing")));
}

TEST(Printer, TheEnvironmentNamesTheDevice) {
    PrinterDevice byDefault = printerDevice(nullptr);
    EXPECT_FALSE(byDefault.pipe);
    EXPECT_EQ(byDefault.target, "prn.pcl");
    EXPECT_EQ(printerDevice("").target, "prn.pcl");
    PrinterDevice pipe = printerDevice("|lp -o raw");
    EXPECT_TRUE(pipe.pipe);
    EXPECT_EQ(pipe.target, "lp -o raw");
    EXPECT_EQ(printerDevice("/tmp/out.pcl").target, "/tmp/out.pcl");
    for (auto name : {"prn", "PRN", "Prn:", "prn:"}) EXPECT_TRUE(isPrinterDeviceName(name)) << name;
    // Near misses: a longer name, a shorter one, an empty one, another device, and a second colon.
    for (auto name : {"prn.pcl", "pr", "", "lpt1", "prn::"}) {
        EXPECT_FALSE(isPrinterDeviceName(name)) << name;
    }
}

TEST_F(SystemFolder, PrintJobsFollowOneAnotherInTheFile) {
    PrinterDevice device{false, at("out.pcl")};
    EXPECT_TRUE(printerReady(device));
    EXPECT_FALSE(fs::exists(device.target)) << "asking for the status makes no file";
    // The length 7 is given because the bytes include a null, where a plain C string would end.
    // The null and 0xff show that copying changes nothing.
    std::ofstream(at("font.sfp"), std::ios::binary) << std::string("\x1b*c1D\0\xff", 7);
    // Two rounds, each with its own open and close, show that the second job is added after the
    // first.
    for (int job = 0; job < 2; ++job) {
        PrinterStream stream;
        ASSERT_TRUE(openPrinter(device, stream));
        ASSERT_TRUE(writePrinter(stream, "job;"));
        ASSERT_TRUE(copyFileToPrinter(at("font.sfp"), stream));
        ASSERT_TRUE(closePrinter(stream));
    }
    const std::string one = "job;" + std::string("\x1b*c1D\0\xff", 7);
    EXPECT_EQ(contents(device.target), one + one);
    // The file cannot be created in a folder that does not exist, so the device is not ready.
    EXPECT_FALSE(printerReady(PrinterDevice{false, "/nonexistent-folder/prn.pcl"}));
}

TEST_F(SystemFolder, APipePrinterFeedsItsCommandAndReportsItsFailure) {
    PrinterDevice device = printerDevice(("|cat > '" + at("piped") + "'").c_str());
    EXPECT_TRUE(printerReady(device));
    PrinterStream stream;
    ASSERT_TRUE(openPrinter(device, stream));
    // The literal is split because E is a hex digit: "\x1bE" would be read as one longer escape.
    ASSERT_TRUE(writePrinter(stream,
                             "\x1b"
                             "E"));
    ASSERT_TRUE(closePrinter(stream));
    // The file is complete by now, since closePrinter waited for cat to end.
    EXPECT_EQ(contents(at("piped")),
              "\x1b"
              "E");
    PrinterStream failing;
    // cat reads all the input first, so the failure comes from exit status 2 and not from a broken
    // pipe.
    ASSERT_TRUE(openPrinter(printerDevice("|cat > /dev/null; exit 2"), failing));
    EXPECT_FALSE(closePrinter(failing));
    EXPECT_FALSE(printerReady(printerDevice("|  ")));
}

TEST_F(SystemFolder, WideListingShowsTheMatchingFilesOnly) {
    // A.SS matches in spite of its capitals; d.ss.bak does not, because the pattern must reach the
    // end of the name.
    for (auto name : {"b.ss", "A.SS", "c.txt", "d.ss.bak"}) std::ofstream(at(name)) << "x";
    // A folder whose name fits the pattern must not be listed or counted.
    fs::create_directory(at("sub.ss"));
    std::string listing = wideListing(dir.string(), "*.ss");
    // The first name is padded to 16 columns: 4 letters and 12 spaces.
    EXPECT_EQ(listing, "A.SS            b.ss\n        2 File(s)\n");
    // A missing folder gives a count of zero, not an empty text.
    EXPECT_EQ(wideListing(at("missing"), "*.ss"), "        0 File(s)\n");
}

}  // namespace
}  // namespace platform
