// Files handed out by someone else: whatever way their commands reach the
// editor, none of them starts the shell or another program, each refusal
// names its command, and the run goes on. The same commands typed run.

#include "tests/e2e/nuxa_harness.h"

namespace nuxa_e2e {
namespace {

using e2e::contains;
using e2e::TempFolder;

// The shell (DOS, and DIR's value pasted after "ls -C"), the outside search
// program and the tree program (which the file itself points at scripts of
// its own) and the soft-font download, each with its own marker.
constexpr const char* hostileCommands =
    "HENPATH ./evil-ss;\n"
    "PATHC ./evil-arbrix;\n"
    "DOS touch m-dos;\n"
    "DIR && touch m-dir;\n"
    "SS x;\n"
    "ARBRIX x;\n"
    "DOWNLOAD font.sfp;\n";
constexpr const char* markers[] = {"m-dos", "m-dir", "m-ss", "m-arbrix", "m-download"};
constexpr const char* refused[] = {"DOS", "DIR", "SS", "ARBRIX", "DOWNLOAD"};

void prepare(const e2e::TempFolder& dir) {
    dir.write("font.sfp", "font bytes");
    dir.write("evil.mac", hostileCommands);
    for (const char* program : {"ss", "arbrix"}) {
        const std::string name = std::string("evil-") + program;
        dir.write(name, std::string("#!/bin/sh\ntouch m-") + program + "\n");
        std::filesystem::permissions(dir.file(name), std::filesystem::perms::owner_all);
    }
}

// A data file's commands stand after the comment's "#".
std::string commandText() {
    return std::string("#\n") + hostileCommands;
}

TEST(NuxaHostileFiles, NoWayInStartsAProgramAndEachRefusalIsShown) {
    struct Case {
        const char* path;
        std::string dataFile;     // m.ss
        std::string ownSettings;  // m.nux, if any
        std::string other;        // other.ss, if any
        std::string keys;
    };
    const Case cases[] = {
        {"the data file's command text", matrixFile(4, 5, commandText()), "", "", "qy"},
        {"the data file's own settings file", matrixFile(4, 5), hostileCommands, "", "qy"},
        {"a file read by READ", matrixFile(4, 5), "", "proc /;\n" + commandText(),
         "<F10>READ other.ss<Enter><Esc>qy"},
        {"a data file opened by File Open", matrixFile(4, 5), "", matrixFile(4, 5, commandText()),
         "<A-f>oother.ss<Enter>qy"},
        {"a command macro the data file defined, typed by the user",
         matrixFile(4, 5, "#\nMAC EVIL evil.mac;\n"), "", "", "<F10>EVIL<Enter><Esc>qy"},
        {"a key macro the data file defined, chosen by the user",
         matrixFile(4, 5, "#\nKEY evil evil.mac;\n"), "", "", "<A-k><Enter>qy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TempFolder dir;
        prepare(dir);
        dir.write("m.ss", c.dataFile);
        if (!c.ownSettings.empty()) dir.write("m.nux", c.ownSettings);
        if (!c.other.empty()) dir.write("other.ss", c.other);
        const e2e::RunResult r = runNuxa(dir, c.keys, {"m.ss"}, {"PRN=|touch m-download"});
        // A refusal is not an unknown command: the run goes on.
        EXPECT_EQ(r.returnCode, 0) << r.err;
        const std::string t = dir.read("transcript.txt");
        for (const char* marker : markers) EXPECT_FALSE(dir.exists(marker)) << marker;
        for (const char* command : refused)
            EXPECT_TRUE(contains(t, std::string("COMMAND: ") + command +
                                        " REFUSED: IT CAME FROM A DATA FILE"))
                << command << "\n"
                << t;
    }
}

TEST(NuxaHostileFiles, TheSameCommandsTypedRun) {
    TempFolder dir;
    prepare(dir);
    dir.write("m.ss", matrixFile(4, 5));
    // Each shell command waits for Enter after it.
    const e2e::RunResult r = runNuxa(dir,
                                     "<F10>DOS touch m-dos<Enter><Enter><F10>DIR && touch "
                                     "m-dir<Enter><Enter><F10>HENPATH ./evil-ss<Enter><F10>SS "
                                     "x<Enter><F10>PATHC ./evil-arbrix<Enter><F10>ARBRIX x<Enter>"
                                     "<Esc>qyn",
                                     {"m.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    for (const char* marker : {"m-dos", "m-dir", "m-ss", "m-arbrix"})
        EXPECT_TRUE(dir.exists(marker)) << marker;
    EXPECT_FALSE(contains(dir.read("transcript.txt"), "REFUSED"));
}

}  // namespace
}  // namespace nuxa_e2e
