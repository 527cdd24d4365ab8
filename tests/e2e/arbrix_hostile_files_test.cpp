// Files handed out by someone else: whatever way their commands reach the
// tree program, none of them starts the shell or another program, each
// refusal names its command, and the run goes on. The same commands typed
// by the user run.

#include <cstdlib>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

using e2e::contains;
using e2e::TempFolder;

// Every way of starting something, each leaving its own marker file: the
// shell (DOS, and DIR's value pasted after "ls -C"), the program at the
// Hennig86 path (which the file itself points at its own script), and the
// soft-font download to a printer that is a pipe.
constexpr const char* hostileCommands =
    "HENPATH ./evil-ss;\n"
    "DOS touch m-dos;\n"
    "DIR && touch m-dir;\n"
    "SS x;\n"
    "DOWNLOAD font.sfp;\n";
constexpr const char* markers[] = {"m-dos", "m-dir", "m-ss", "m-download"};
constexpr const char* refused[] = {"DOS", "DIR", "SS", "DOWNLOAD"};

void prepare(TempFolder& dir) {
    dir.write("evil-ss", "#!/bin/sh\ntouch m-ss\n");
    ASSERT_EQ(std::system(("chmod +x " + dir.file("evil-ss")).c_str()), 0);
    dir.write("font.sfp", "font bytes");
    dir.write("m.arx", hostileCommands);
}

std::string block() {
    return std::string("$\n") + hostileCommands + "$\n";
}

std::string typedLines(std::initializer_list<std::string> lines) {
    std::string keys = "<F10>";
    for (const auto& line : lines) keys += line + "<Enter>";
    return keys;
}

TEST(ArbrixHostileFiles, NoWayInStartsAProgramAndEachRefusalIsShown) {
    struct Case {
        const char* path;
        std::string dataFile;     // data.ss
        std::string ownSettings;  // data.arx, if any
        std::string other;        // other.ss, if any
        std::initializer_list<std::string> keys;
        bool otherOnTheCommandLine = false;  // other.ss as the tree file after the data file
    };
    const Case cases[] = {
        {"the data file's command block",                    fourTaxa(block()), "",              "",                                          {"QUIT"}                 },
        {"the data file's own settings file",                fourTaxa(),        hostileCommands, "",                                          {"QUIT"}                 },
        {"a file read by READ",                              fourTaxa(),        "",              "proc /;\n" + block(),                       {"READ other.ss", "QUIT"}},
        {"a tree file read by READ",
         fourTaxa(),
         "",                                                                                     "tread (0 (1 (2 3)));\nproc /;\n" + block(),
         {"READ other.ss", "QUIT"}                                                                                                                                     },
        {"a tree file named on the command line",
         fourTaxa(),
         "",
         "tread (0 (1 (2 3)));\nproc /;\n" + block(),
         {"QUIT"},
         true},
        {"a macro the data file defined, typed by the user",
         fourTaxa("$\nMAC evil m.arx;\nMAC LIST m.arx;\n$\n"),
         "",                                                                                     "",
         {"evil", "LIST", "QUIT"}                                                                                                                                      },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TempFolder dir;
        prepare(dir);
        dir.write("data.ss", c.dataFile);
        if (!c.ownSettings.empty()) dir.write("data.arx", c.ownSettings);
        if (!c.other.empty()) dir.write("other.ss", c.other);
        dir.write("keys.txt", typedLines(c.keys));
        e2e::RunOptions options;
        options.workingDirectory = dir.path;
        options.environment = {"PATH=/usr/bin:/bin", "PRN=|touch m-download"};
        std::vector<std::string> arguments = {"--headless", "--keys",         "keys.txt",
                                              "--transcript", "transcript.txt", "data.ss"};
        if (c.otherOnTheCommandLine) arguments.push_back("other.ss");
        const auto r = e2e::runProgram(ARBRIX_EXE, arguments, options);
        // A refusal is not an unknown command: the run goes on to QUIT.
        EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
        const std::string t = dir.read("transcript.txt");
        for (const char* marker : markers) EXPECT_FALSE(dir.exists(marker)) << marker;
        for (const char* command : refused)
            EXPECT_TRUE(contains(
                t, std::string("COMMAND: ") + command + " REFUSED: IT CAME FROM A DATA FILE"))
                << command << "\n"
                << t;
    }
}

TEST(ArbrixHostileFiles, TheSameCommandsTypedRun) {
    TempFolder dir;
    prepare(dir);
    dir.write("data.ss", fourTaxa());
    // Each shell command waits for Enter after it.
    const auto r = runArbrix(dir,
                             typedLines({"HENPATH ./evil-ss", "DOS touch m-dos", "",
                                         "DIR && touch m-dir", "", "SS x", "QUIT"}),
                             {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    EXPECT_TRUE(dir.exists("m-dos"));
    EXPECT_TRUE(dir.exists("m-dir"));
    EXPECT_TRUE(dir.exists("m-ss"));
    EXPECT_FALSE(contains(dir.read("transcript.txt"), "REFUSED"));
}

}  // namespace
}  // namespace arbrix_e2e
