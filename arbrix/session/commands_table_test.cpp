#include <gtest/gtest.h>

#include <cstdio>

#include "arbrix/session/session.h"

namespace arbrix {
namespace {

struct Running {
    Session s;
    std::FILE* console = std::tmpfile();
    Running() {
        core::resetSettings(s.settings, core::Flavour::tree);
        s.out = console;
        s.running = true;
    }
    ~Running() { std::fclose(console); }
};

// Keys too short for their command, and keys that match on their first n
// letters however they go on. Without a matrix the commands themselves do
// nothing, so only "understood" is seen.
TEST(CommandTable, EachCommandNeedsItsLettersAndTakesAnyEnding) {
    struct Case {
        const char* key;
        bool understood;
    };
    const Case cases[] = {
        {"SEL",         false},
        {"SELMA",       true },
        {"SELMATRIXES", true },
        {"TR",          false},
        {"TRM",         true },
        {"TRC",         true },
        {"CONS",        false},
        {"CONSM",       true },
        {"DOWN",        false},
        {"DOWNL",       true },
        {"REG",         false},
        {"REGF",        true },
        {"SHOW",        false},
        {"SHOWC",       true },
        {"WE",          false},
        {"WEX",         true },
        {"HI",          false},
        {"HIERARCHY",   true },
        {"DESC",        true },
        {"DES",         false},
        {"XS",          true },
        {"PINI",        false},
        {"PINITX",      false},
        {"PFIL",        false},
        {"CAP",         true },
        {"TSAV",        true },
        {"LIS",         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Running r;
        EXPECT_EQ(dispatchCommand(r.s, c.key, ""), 0);
        EXPECT_EQ(r.s.lastMessage.find("NOT UNDERSTOOD") == std::string::npos, c.understood)
            << r.s.lastMessage;
        EXPECT_FALSE(r.s.ending.requested);
    }
}

TEST(CommandTable, TextValuesAndMacroDefinitions) {
    Running r;
    // From a settings file the key and the value come apart.
    EXPECT_EQ(dispatchCommand(r.s, "PINIT", "\\x1bE"), 0);
    EXPECT_EQ(r.s.settings.pinit, "\\x1bE");
    EXPECT_EQ(dispatchCommand(r.s, "PRINT-INIT", "reset"), 0);  // as CLSAVE writes it
    EXPECT_EQ(r.s.settings.pinit, "reset");
    EXPECT_EQ(dispatchCommand(r.s, "PFILE", "out.prn"), 0);
    EXPECT_EQ(r.s.printFile, "out.prn");
    EXPECT_EQ(dispatchCommand(r.s, "CAPTION", "Fig. 1"), 0);
    EXPECT_EQ(r.s.caption, "Fig. 1");
    // Typed, the whole line is the key: PINIT compared in full does not match.
    EXPECT_EQ(runTypedLine(r.s, "PINIT abc"), 0);
    EXPECT_EQ(r.s.lastMessage, "COMMAND: PINIT ABC NOT UNDERSTOOD");
    EXPECT_EQ(r.s.settings.pinit, "reset");

    EXPECT_EQ(dispatchCommand(r.s, "MAC", "go  go.arx"), 0);
    ASSERT_EQ(r.s.macros.size(), 1u);
    EXPECT_EQ(r.s.macros[0].name, "GO");
    EXPECT_EQ(r.s.macros[0].file, "go.arx");
    // While running, the numbered macro errors only ring the bell.
    EXPECT_EQ(dispatchCommand(r.s, "MAC", "lonely"), 0);
    EXPECT_FALSE(r.s.ending.requested);
    EXPECT_EQ(r.s.macros.size(), 1u);
    // A macro whose file is missing does nothing.
    EXPECT_EQ(dispatchCommand(r.s, "GO", ""), 0);
    EXPECT_FALSE(r.s.ending.requested);
}

}  // namespace
}  // namespace arbrix
