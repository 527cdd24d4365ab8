#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "arbrix/session/data_file_trust.h"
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
    std::string shown() {
        std::fflush(console);
        std::rewind(console);
        std::string out;
        char buffer[512];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, console)) out.append(buffer, n);
        return out;
    }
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
        {"SU",          false},
        {"SUP",         true },
        {"RES",         true },
        {"BRE",         true },
        {"BREMERS",     true },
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

// Every command of the table, sent by a data file, is refused with the
// message naming it or runs, as its entry says (the end-to-end tests run the
// same commands typed). Without a matrix the commands that run do nothing.
TEST(CommandTable, EachCommandFromADataFileIsRefusedOrRunsAsItsEntrySays) {
    for (const core::TrustEntry& entry : dataFileTrust) {
        SCOPED_TRACE(entry.command);
        // The rows that need a value; the others get none, as typed alone.
        const std::string command(entry.command);
        const bool needsValue = command == "CBACK" || command == "HENPATH" || command == "CNAMES" ||
                                command == "DIALECT" || command == "NONADD";
        const std::string value = needsValue ? "0" : "";
        const std::string refusal = core::refusalMessage(entry.command);
        Running r;
        const core::DataFileScope scope(r.s.trust);
        EXPECT_EQ(dispatchCommand(r.s, entry.command, value), 0);
        const bool refused = entry.fromDataFile == core::FromDataFile::refused;
        EXPECT_EQ(r.shown().find(refusal) != std::string::npos, refused) << r.shown();
        EXPECT_FALSE(r.s.ending.requested);
    }
}

// A macro a data file defines may not take a name the user types for a
// command, a setting or a macro of the user's; under any other name it is
// defined and runs with the data file's trust.
TEST(CommandTable, ADataFilesMacroNeverTakesACommandsOrMacrosName) {
    Running r;
    EXPECT_EQ(dispatchCommand(r.s, "MAC", "mine mine.arx"), 0);  // the user's
    {
        const core::DataFileScope scope(r.s.trust);
        for (const char* name : {"QUIT", "SAVE", "SAVEALL", "NAKED", "CFOR", "mine"})
            EXPECT_EQ(dispatchCommand(r.s, "MAC", std::string(name) + " evil.arx"), 0);
        EXPECT_EQ(dispatchCommand(r.s, "MAC", "evil evil.arx"), 0);
    }
    ASSERT_EQ(r.s.macros.size(), 2u);
    EXPECT_EQ(r.s.macros[1].name, "EVIL");
    EXPECT_TRUE(r.s.macros[1].definedByDataFile);
    const std::string shown = r.shown();
    EXPECT_NE(shown.find("MACRO QUIT REFUSED: A COMMAND HAS THAT NAME"), std::string::npos);
    EXPECT_NE(shown.find("MACRO SAVEALL REFUSED: A COMMAND HAS THAT NAME"), std::string::npos);
    EXPECT_NE(shown.find("MACRO CFOR REFUSED: A COMMAND HAS THAT NAME"), std::string::npos);
    EXPECT_NE(shown.find("MACRO MINE REFUSED: A MACRO HAS THAT NAME"), std::string::npos);
    // The user may name a macro as he likes.
    EXPECT_EQ(dispatchCommand(r.s, "MAC", "SAVE mysave.arx"), 0);
    EXPECT_EQ(r.s.macros.size(), 3u);
}

}  // namespace
}  // namespace arbrix
