/*
 * Checks how command text is split, prepared and matched, mostly by comparing what reaches the
 * hooks. A Recorder supplies hooks that append to its own members, so a test runs a line or a text
 * and then compares the whole record, order included. The helpers that only compute a value are
 * called directly with tables of cases. One test also writes a small file to the temporary
 * directory and removes it after reading.
 */
#include "core/command_parser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace core {
namespace {

// Records every dispatch as "KEY=value" and every shown text.
struct Recorder {
    std::vector<std::string> dispatched;
    std::vector<std::string> shown;
    // Entries arrive with their line end already cut off but with the leading brace.
    std::vector<std::string> cnames;
    std::string console;
    std::string stopKey;  // this key's command returns 1

    // The hooks capture this, so the Recorder must stay in place and outlive every copy of them.
    CommandHooks hooks() {
        CommandHooks h;
        h.dispatch = [this](std::string_view key, std::string_view value) {
            // The arguments are views that may end with the parse, so the record holds its own
            // strings.
            dispatched.push_back(std::string(key) + "=" + std::string(value));
            return key == stopKey ? 1 : 0;
        };
        h.showAndWaitEnter = [this](std::string_view text) { shown.emplace_back(text); };
        h.cnamesEntry = [this](std::string_view entry) { cnames.emplace_back(entry); };
        h.console = [this](std::string_view text) { console.append(text); };
        return h;
    }
};

TEST(CommandParser, LinesSplitIntoKeysAndValues) {
    struct Case {
        std::string_view line;
        std::vector<std::string> dispatched;
    };
    // In the CAPTION case one blank is used up as the separator; the second blank and the one
    // before ";" stay in the value. In ";;; ;=5;+5;" each key ends at position 0, so nothing is
    // dispatched.
    const Case cases[] = {
        {"NAKED 1;ALIGN 1;",      {"NAKED=1", "ALIGN=1"}  },
        {"NAKED 1; ALIGN 1;",     {"NAKED=1"}             }, // the second key is empty
        {"NAKED 1",               {}                      }, // nothing before a ";"
        {"NAKED 1;ALIGN 1",       {"NAKED=1"}             }, // text after the last ";" is ignored
        {"NAKED;",                {"NAKED=0"}             }, // a bare key reads as 0
        {"# NAKED 1;",            {}                      },
        {"CFOR=lred;",            {"CFOR=lred"}           },
        {"CAPTION  two  words ;", {"CAPTION= two  words "}},
        {"NAKED=;",               {"NAKED="}              },
        {"NAKED 1\r\nALIGN 1;",   {}                      }, // cut at the line end
        {"HOM 1;\nALIGN 1;",      {"HOM=1"}               },
        {";;; ;=5;+5;",           {}                      },
        {"",                      {}                      },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Recorder r;
        EXPECT_EQ(parseCommandLine(c.line, r.hooks()), 0);
        EXPECT_EQ(r.dispatched, c.dispatched);
        // This covers "+5;" too: its empty key is dropped before the value could be shown.
        EXPECT_TRUE(r.shown.empty());
    }
}

TEST(CommandParser, BracketPlusAndSlashValuesKeepTheirCharacterAndAreShownFirst) {
    Recorder r;
    // The key ends at the first separator only, so the blank in "]x y" is part of the value.
    EXPECT_EQ(parseCommandLine("CCODE+0.3;XSTEPS/w;OUT[2;TT]x y;", r.hooks()), 0);
    const std::vector<std::string> dispatched = {"CCODE=+0.3", "XSTEPS=/w", "OUT=[2", "TT=]x y"};
    const std::vector<std::string> shown = {"+0.3", "/w", "[2", "]x y"};
    EXPECT_EQ(r.dispatched, dispatched);
    EXPECT_EQ(r.shown, shown);
}

TEST(CommandParser, LineResultIsTheLastDispatchedResult) {
    Recorder r;
    r.stopKey = "QUIT";
    // The 0 from NAKED replaces the 1 from QUIT, so a stop result counts only when its command is
    // the last one dispatched on the line.
    EXPECT_EQ(parseCommandLine("QUIT;NAKED 1;", r.hooks()), 0);
    EXPECT_EQ(parseCommandLine("NAKED 1;QUIT;", r.hooks()), 1);
    EXPECT_EQ(parseCommandLine("QUIT; NAKED 1;", r.hooks()), 1);  // the empty key is dropped
    // Two commands from each of the first two lines and one from the third make five.
    EXPECT_EQ(r.dispatched.size(), 5u);
}

TEST(CommandParser, SettingsTextRunsLinesAndCnamesEntriesUntilAResultStopsIt) {
    Recorder r;
    r.stopKey = "TORVEK";
    // The indented brace line reaches neither record: it is not an entry, and its leading blank
    // makes the key empty. TORVEK returns 1, so the ALIGN line after it never runs.
    const SettingsParse p = parseSettingsText(
        "NAKED 1;\r\n{2 Wing absent present;\r\n# HOM 1;\n  {not cnames;\nTORVEK;\nALIGN 1;\n",
        r.hooks());
    EXPECT_TRUE(p.opened);
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(r.console, "PARSING ARBRIX COMMANDS ...\r\n");
    // The CR LF is gone, but the ";" stays because an entry is not split into commands.
    const std::vector<std::string> cnames = {"{2 Wing absent present;"};
    EXPECT_EQ(r.cnames, cnames);
    const std::vector<std::string> dispatched = {"NAKED=1", "TORVEK=0"};
    EXPECT_EQ(r.dispatched, dispatched);
}

TEST(CommandParser, SettingsTextWithoutFinalLineEndAndWithLongLines) {
    Recorder r;
    std::string text = "NAKED 1;\n";
    // All 200 commands stand on one line, which must be run whole, with no fixed line length
    // cutting it.
    for (int i = 0; i < 200; ++i) text += "HOM " + std::to_string(i) + ";";  // over 511 characters
    text += "\nALIGN 1;";
    EXPECT_EQ(parseSettingsText(text, r.hooks()).result, 0);
    // One NAKED, 200 HOM and one ALIGN make 202. NAKED takes index 0, so HOM 199 stands at index
    // 200. The ASSERT guards the indexing below it.
    ASSERT_EQ(r.dispatched.size(), 202u);
    EXPECT_EQ(r.dispatched[200], "HOM=199");
    EXPECT_EQ(r.dispatched.back(), "ALIGN=1");
}

TEST(CommandParser, SettingsFileThatCannotBeOpenedIsSkippedSilently) {
    Recorder r;
    const SettingsParse missing = parseSettingsFile("/nonexistent/autoarbx.arx", r.hooks());
    EXPECT_FALSE(missing.opened);
    // An empty console shows that the file is opened before the banner is printed.
    EXPECT_TRUE(r.console.empty());

    // The process id keeps test processes that run at the same time from sharing a file.
    const std::string path = testing::TempDir() + "/parser_" + std::to_string(getpid()) + ".arx";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // An ASSERT leaves the test here, so a null handle never reaches fputs.
    ASSERT_NE(f, nullptr);
    std::fputs("NAKED 1;\n{0 Head;\n", f);
    std::fclose(f);
    const SettingsParse read = parseSettingsFile(path, r.hooks());
    std::remove(path.c_str());
    EXPECT_TRUE(read.opened);
    // The same Recorder served the failed open, so this also shows that the missing file
    // dispatched nothing.
    EXPECT_EQ(r.dispatched, std::vector<std::string>{"NAKED=1"});
    EXPECT_EQ(r.cnames, std::vector<std::string>{"{0 Head;"});
}

TEST(CommandParser, PrepareSkipsBlanksAndUpperCasesThirtyKeyCharacters) {
    PreparedCommand p;
    EXPECT_FALSE(prepareCommand("   ", "1", p));
    EXPECT_FALSE(prepareCommand("", "1", p));
    // The value loses its leading blanks but keeps its case, since it may be a file name or a
    // caption.
    ASSERT_TRUE(prepareCommand("  naked", "  On", p));
    EXPECT_EQ(p.key, "NAKED");
    EXPECT_EQ(p.value, "On");
    const std::string longKey(40, 'a');
    ASSERT_TRUE(prepareCommand(longKey, "", p));
    // Letters from the 31st on keep their case, so the last ten of the forty stay small.
    EXPECT_EQ(p.key, std::string(30, 'A') + std::string(10, 'a'));
}

TEST(CommandParser, KeysMatchOnTheirFirstNCharacters) {
    struct Case {
        std::string_view key, tableKey;
        int n;
        bool matches;
    };
    // With n below the table key's length a prefix is enough: "SELMA" matches SELMATRIX at 5, but
    // "SEL" ends too early. With n above it the whole key must be equal, so "PINIT" matches at 8
    // and "PINITX" does not.
    const Case cases[] = {
        {"QUI",         "QUIT",      4, false},
        {"QUITNOW",     "QUIT",      4, true },
        {"SEL",         "SELMATRIX", 5, false},
        {"SELMA",       "SELMATRIX", 5, true },
        {"SELMATRIXES", "SELMATRIX", 5, true },
        {"PINIT",       "PINIT",     8, true },
        {"PINITX",      "PINIT",     8, false},
        {"PINI",        "PINIT",     8, false},
        {"TP",          "TP",        2, true },
        {"TPLUS",       "TP",        2, true },
        {"CS",          "CSPACE",    3, false},
        {"",            "CS0",       3, false},
    };
    for (const auto& c : cases) {
        // The trace names the failing pair, as EXPECT_EQ lets the loop go on to the next case.
        SCOPED_TRACE(std::string(c.key) + " " + std::string(c.tableKey));
        EXPECT_EQ(keyMatches(c.key, c.tableKey, c.n), c.matches);
    }
}

TEST(CommandParser, KeyEndsAtTheFirstSeparator) {
    EXPECT_EQ(keyEnd("MAXTREE 50"), 7u);
    EXPECT_EQ(keyEnd("MAXTREE=50"), 7u);
    EXPECT_EQ(keyEnd("CCODE+0"), 5u);
    EXPECT_EQ(keyEnd("SHOWCOL"), 7u);
    // A leading blank is itself a separator, so the key is empty; a caller must skip blanks first,
    // as typedCommand does.
    EXPECT_EQ(keyEnd(" X"), 0u);
}

TEST(CommandParser, ATypedLineEndsAtItsLastSemicolonAsASettingsLineDoes) {
    const struct {
        std::string_view typed, command;
    } cases[] = {
        {"TSAVE w.nwk;",     "TSAVE w.nwk" },
        {"SAVE copy.ss ;  ", "SAVE copy.ss"},
        {"BUSH;",            "BUSH"        },
        {"PINIT a;b",        "PINIT a;b"   }, // only a trailing ";" ends it
        {"CAPTION A B",      "CAPTION A B" },
        {";",                ""            },
        {"",                 ""            },
    };
    // With no verbatim table given, no first word is exempt from losing its last ";".
    for (const auto& c : cases) EXPECT_EQ(typedCommand(c.typed), c.command) << c.typed;
    // The text of a command that hands it to another program stays as typed.
    const TableKey verbatim[] = {
        {"SS",  2},
        {"DOS", 3}
    };
    EXPECT_EQ(typedCommand("SS mh*; bb*;", verbatim), "SS mh*; bb*;");
    // The lookup skips the leading blank and upper-cases "dos" to find DOS, yet the line comes
    // back untouched, with its blank, its case and its final ";".
    EXPECT_EQ(typedCommand(" dos find . -exec ls {} \\;", verbatim), " dos find . -exec ls {} \\;");
    // SAVE is not in the table, so passing one does not change how other commands end.
    EXPECT_EQ(typedCommand("SAVE a.ss;", verbatim), "SAVE a.ss");
}

}  // namespace
}  // namespace core
