/*
 * Checks how a key and its value reach a setting, a command or a macro, and how the options and
 * the settings file name are worked out. The dispatcher tests drive a Session directly or through
 * a settings file, then read back the result, the last message, the exit request and the changed
 * settings. Each session comes from Quiet, whose argument chooses between starting, where a
 * command that is not understood ends the program, and running, where it only leaves a message.
 * The option tests need no session.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "arbrix/session/options.h"
#include "arbrix/session/session.h"

namespace arbrix {
namespace {

// A session with its settings at their defaults and its console in a file.
struct Quiet {
    Session s;
    std::FILE* console = std::tmpfile();
    explicit Quiet(bool running) {
        core::resetSettings(s.settings, core::Flavour::tree);
        s.out = console;
        s.running = running;
    }
    ~Quiet() { std::fclose(console); }
};

TEST(Dispatcher, CommandsMatchByTheirLeadingLettersInTableOrder) {
    struct Case {
        const char* key;
        const char* value;
        int result;
        bool ends;
        const char* lastMessage;
    };
    // QUI is one letter short, while quitnow matches in lower case and with extra letters. An
    // empty or blank key gives -2 and leaves no message, even when a value comes with it.
    const Case cases[] = {
        {"QUI",     "",  0,  false, "COMMAND: QUI NOT UNDERSTOOD"  },
        {"quitnow", "",  -1, true,  "USER EXIT"                    },
        {"TORVEK",  "",  -1, true,  "TORVEK SAYS: I'LL BE BACK"    },
        {"CBACK",   "",  0,  false, "COMMAND: CBACK NOT UNDERSTOOD"}, // needs a value
        {"",        "",  -2, false, ""                             },
        {"   ",     "x", -2, false, ""                             },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Quiet q(true);
        EXPECT_EQ(dispatchCommand(q.s, c.key, c.value), c.result);
        EXPECT_EQ(q.s.ending.requested, c.ends);
        EXPECT_EQ(q.s.lastMessage, c.lastMessage);
        EXPECT_EQ(q.s.ending.code, 0);
    }
}

TEST(Dispatcher, AValueGoesToTheSettingsFirstThenToTheCommandsThatNeedOne) {
    Quiet q(true);
    EXPECT_EQ(dispatchCommand(q.s, "HHSCRN", "12"), 0);
    EXPECT_EQ(q.s.settings.hhscrn, 12);
    EXPECT_EQ(dispatchCommand(q.s, "CBACK", "blue"), 0);
    EXPECT_EQ(q.s.settings.cback, 1);
    // The colour name is stored as number 1 and the working palette changes in the same call,
    // without a redraw.
    EXPECT_EQ(q.s.display.palettes.working[0], platform::defaultPalette[1]);
    EXPECT_EQ(dispatchCommand(q.s, "henpath", "/opt/ss/ss"), 0);
    EXPECT_EQ(q.s.settings.henpath, "/opt/ss/ss");
    EXPECT_FALSE(q.s.ending.requested);
}

TEST(Dispatcher, WhileStartingANotUnderstoodCommandEndsWith10AndStopsTheFile) {
    Quiet q(false);
    const std::string path = std::filesystem::temp_directory_path() / "arbrix_dispatch_test.arx";
    // The second command fails, so the value stays at 3; a 9 would show that reading went on after
    // the exit request.
    std::ofstream(path) << "HHSCRN 3;\nNOSUCH;\nHHSCRN 9;\n";
    (void)core::parseSettingsFile(path, commandHooks(q.s));
    std::filesystem::remove(path);
    EXPECT_TRUE(q.s.ending.requested);
    EXPECT_EQ(q.s.ending.code, 10);
    EXPECT_EQ(q.s.lastMessage, "COMMAND: NOSUCH NOT UNDERSTOOD");
    EXPECT_EQ(q.s.settings.hhscrn, 3);
    EXPECT_EQ(exitProgram(q.s), 10);
}

TEST(Dispatcher, AMacroRunsItsFileAndDoesNotRunItselfAgain) {
    Quiet q(true);
    const std::string path = std::filesystem::temp_directory_path() / "arbrix_macro_test.arx";
    std::ofstream(path) << "HHSCRN 5;\nSELF;\n";
    // The file calls the macro's own name after a setting, so the 5 proves that the file ran and
    // the message proves that the inner call was refused.
    q.s.macros.push_back(Macro{"SELF", path, false});
    EXPECT_EQ(dispatchCommand(q.s, "self", ""), 0);
    std::filesystem::remove(path);
    EXPECT_EQ(q.s.settings.hhscrn, 5);
    EXPECT_EQ(q.s.lastMessage, "COMMAND: SELF NOT UNDERSTOOD");  // the inner SELF
    // The running mark must be cleared afterwards, or the macro could not be started a second
    // time.
    EXPECT_FALSE(q.s.macros[0].running);
}

TEST(Options, TheOwnSettingsFileReplacesEverythingFromTheNamesFirstDot) {
    struct Case {
        const char* data;
        const char* settings;
    };
    // The first dot counts only within the file name: data.old.ss becomes data.arx, but the dots
    // in ../v1.2/ are left alone.
    const Case cases[] = {
        {"moths.ss",         "moths.arx"        },
        {"moths",            "moths.arx"        },
        {"data.old.ss",      "data.arx"         },
        {"",                 ".arx"             },
        {"../v1.2/moths.ss", "../v1.2/moths.arx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(ownSettingsFileName(c.data), c.settings);
    }
}

TEST(Options, OptionsAndTheDataFileNameAreTakenInAnyOrder) {
    Options o;
    std::string error;
    ASSERT_TRUE(parseOptions({"--headless", "moths.ss", "--keys", "k.txt", "--transcript", "t.txt"},
                             o, error));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataFile, "moths.ss");
    EXPECT_EQ(o.keysFile, "k.txt");
    EXPECT_EQ(o.transcriptFile, "t.txt");
    // An option that needs a value fails when it comes last, and the error text must name it.
    Options missing;
    EXPECT_FALSE(parseOptions({"--keys"}, missing, error));
    EXPECT_NE(error.find("--keys"), std::string::npos);
}

}  // namespace
}  // namespace arbrix
