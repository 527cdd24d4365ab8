// The operations on whole taxa and characters through the real editor: its
// menus, keys and commands, checked in the file a save writes, read back by
// the data-file reader, and in screenshots.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "core/command_parser.h"
#include "core/reader/reader.h"
#include "tests/e2e/nuxa_harness.h"
#include "tests/shared_data.h"

namespace {

using namespace nuxa_e2e;

// Taxon t holds (t + c) mod 6 in character c, so taxon A's cells spell the
// order the characters stand in and every row is told apart.
const std::string sixBySix =
    "xread\n'Edits'\n6 5\nA 012345\nB 123450\nC 234501\nD 345012\nE 450123\n;\nproc /;\n";

// The same with character names, as the editor writes them after proc.
std::string withNames(const std::string& entries) {
    return sixBySix + "#\n$\n;\ncn " + entries;
}

std::string save(const std::string& name, const std::string& answer = "") {
    return "<F10>SAVE " + name + "<Enter>" + answer + "<Esc>";
}

core::DataMatrix readBack(const e2e::TempFolder& dir, const std::string& name) {
    core::Reader reader;
    reader.flavour = core::Flavour::editor;
    reader.running = true;
    core::DataMatrix m;
    m.form = core::CellForm::codes;
    // The editor's own lines after proc: deactivated taxa and names.
    core::CommandHooks commands;
    commands.dispatch = [&](std::string_view key, std::string_view value) {
        if (key == "tt") (void)core::readTaxonCodesText(reader, m, value);
        if (key == "cn") (void)core::readCnamesEntry(reader, m, value);
        return 0;
    };
    reader.hooks.runCommand = [commands](std::string_view command) {
        return core::parseCommandLine(command, commands);
    };
    EXPECT_TRUE(dir.exists(name)) << name;
    const core::ReadOutcome outcome = core::readDataFile(reader, m, dir.file(name));
    EXPECT_EQ(outcome.error, core::Error::none) << dir.read(name);
    return m;
}

std::string taxa(const core::DataMatrix& m) {
    std::string s;
    for (int t = 0; t < m.ntax; ++t) s += (t ? " " : "") + m.taxonNames[t];
    return s;
}

std::string row(const core::DataMatrix& m, int t) {
    return m.codes[t].substr(0, static_cast<std::size_t>(m.nchar));
}

TEST(NuxaEditing, TaxonMenuAndCommandsMoveDeleteUndeleteAndAdd) {
    // B and D selected with "s" on their rows.
    const std::string selectBD = "<Down>s<Down><Down>s";
    struct Case {
        const char* name;
        std::string keys;
        std::string order;
        std::string countsLine;  // row 1 right after the operation
        std::string saveAnswer;  // the warning of fewer than 4 active taxa
    };
    const std::string mouseBD = "<Mouse 8 24 2><Mouse 8 40 2>";  // right button on B and D
    const std::string addTwo = "<F10>ADDT 2<Enter>new one<Enter><Enter><Esc>";
    const Case cases[] = {
        {"move sels Beg",             selectBD + "<A-t>b",                          "B D A C E",                "6 5", ""       },
        {"move sels End",             selectBD + "<A-t>e",                          "A C E B D",                "6 5", ""       },
        {"Delete sels",               selectBD + "<A-t>d",                          "A C E",                    "6 3", "<Enter>"},
        {"Delete then Undelete sels", selectBD + "<A-t>d<A-t>u",                    "A C E B D",                "6 5", ""       },
        {"TDEL and UNT",              selectBD + "<F10>TDEL<Enter>UNT<Enter><Esc>", "A C E B D",                "6 5", ""       },
        {"ADDT 2",                    addTwo,                                       "A B C D E new one Taxon6", "6 7", ""       },
        {"Delete keeps three",        "<C-a><A-t>d",                                "A B C",                    "6 3", "<Enter>"},
        {"the right button selects",  mouseBD + "<A-t>b",                           "B D A C E",                "6 5", ""       },
        {"Ctrl-K unselects",          "<C-a><C-k><A-t>d",                           "A B C D E",                "6 5", ""       },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::TempFolder dir;
        dir.write("m.ss", sixBySix);
        const e2e::RunResult r =
            runNuxa(dir, c.keys + "<Shot s.txt>" + save("out.ss", c.saveAnswer) + "qyn", {"m.ss"});
        EXPECT_EQ(r.returnCode, 0);
        EXPECT_EQ(text(shot(dir, "s.txt"), 1, 0, 4), c.countsLine + " ");
        const core::DataMatrix m = readBack(dir, "out.ss");
        EXPECT_EQ(taxa(m), c.order);
        for (int t = 0; t < m.ntax; ++t) {
            const char first = m.taxonNames[t][0];
            if (first >= 'A' && first <= 'E')
                EXPECT_EQ(row(m, t)[0], '0' + (first - 'A')) << m.taxonNames[t];
            else
                EXPECT_EQ(row(m, t), "------") << "a new taxon's blanks are written as -";
        }
    }
}

// A line copied from a settings file keeps its ";": the command ends there,
// as it does in the file, and no file name or value takes it.
TEST(NuxaEditing, ATypedLineEndsAtATrailingSemicolon) {
    e2e::TempFolder dir;
    dir.write("m.ss", sixBySix);
    const e2e::RunResult r = runNuxa(
        dir, "<F10>TOP 3;<Enter>" + save("copy.ss ;") + "<F10>CLSAVE my.nux;<Enter><Esc>qyn",
        {"m.ss"});
    EXPECT_EQ(r.returnCode, 0);
    EXPECT_EQ(taxa(readBack(dir, "copy.ss")), "A B C D E");
    EXPECT_FALSE(dir.exists("copy.ss;"));
    EXPECT_FALSE(dir.exists("copy.ss ;"));
    EXPECT_TRUE(dir.exists("my.nux"));
    EXPECT_FALSE(dir.exists("my.nux;"));
    EXPECT_FALSE(e2e::contains(dir.read("transcript.txt"), "NOT UNDERSTOOD"));
}

TEST(NuxaEditing, VariableMenuAndCommandsMoveDeleteUndeleteAndAdd) {
    // Characters 1 and 4 selected with "s" under character focus, the
    // cursor left on character 2.
    const std::string select14 = "x<Right>s<Right><Right><Right>s<Left><Left>";
    struct Case {
        const char* name;
        std::string keys;
        std::string firstRow;  // taxon A's cells: the characters' order
    };
    const Case cases[] = {
        {"move sels Beg",             select14 + "<A-v>b",                           "140235"  },
        {"move sels End",             select14 + "<A-v>e",                           "023514"  },
        {"move after Cursor",         select14 + "<A-v>c",                           "021435"  },
        {"Delete sels",               select14 + "<A-v>d",                           "0235"    },
        {"Delete then Undelete sels", select14 + "<A-v>d<A-v>u",                     "023514"  },
        {"CDEL and UNC",              select14 + "<F10>CDEL<Enter>UNC<Enter><Esc>",  "023514"  },
        {"ADDC 2 then FILL",          "<F10>ADDC 2<Enter><Enter>FILL ?<Enter><Esc>", "012345??"},
        {"SUBST in the selected",     select14 + "<F10>SUBST 1 = ?<Enter><Esc>",     "0?2345"  },
        {"Delete all keeps one",      "x<C-a><A-v>d",                                "0"       },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::TempFolder dir;
        dir.write("m.ss", sixBySix);
        const e2e::RunResult r = runNuxa(dir, c.keys + save("out.ss") + "qyn", {"m.ss"});
        EXPECT_EQ(r.returnCode, 0);
        const core::DataMatrix m = readBack(dir, "out.ss");
        EXPECT_EQ(row(m, 0), c.firstRow);
        for (int ch = 0; ch < m.nchar && c.firstRow[ch] != '?'; ++ch)
            EXPECT_EQ(row(m, 2)[ch], '0' + (c.firstRow[ch] - '0' + 2) % 6) << "column " << ch;
    }
}

TEST(NuxaEditing, CommandsFromTheDataFileAndFromSettingsFiles) {
    e2e::TempFolder dir;
    // The data file selects characters 1 and 3 and deletes them in its
    // command text after proc; its settings file, read before the matrix,
    // has none to work on.
    std::string data = sixBySix;
    data.insert(data.find("proc"), "cc ( 1 3;\n");
    dir.write("m.ss", data + "#\nCDEL;\n");
    dir.write("m.nux", "XQ 10;\n");
    const e2e::RunResult r = runNuxa(dir, save("out.ss") + "qyn", {"m.ss"});
    EXPECT_EQ(r.returnCode, 0);
    EXPECT_NE(dir.read("transcript.txt").find("COMMAND: XQ NEEDS A MATRIX"), std::string::npos);
    const core::DataMatrix m = readBack(dir, "out.ss");
    EXPECT_EQ(row(m, 0), "0245");
    EXPECT_EQ(m.characters[0].weight, 1);
}

TEST(NuxaEditing, AddCharactersSaysSoAndWaitsForEnter) {
    e2e::TempFolder dir;
    dir.write("m.ss", sixBySix);
    const e2e::RunResult r =
        runNuxa(dir, "<F10>ADDC 3<Enter><Shot s.txt><Enter><Esc><Shot t.txt>qyn", {"m.ss"});
    EXPECT_EQ(r.returnCode, 0);
    const platform::TextPage waiting = shot(dir, "s.txt");
    EXPECT_EQ(text(waiting, 24, 0, 39), "3 ZEROED CHARS SPRITZED ON END OF FILE ");
    // While the message waits, the header already counts the new characters.
    EXPECT_EQ(text(waiting, 1, 0, 4), "9 5 ");
    EXPECT_EQ(text(shot(dir, "t.txt"), 1, 0, 4), "9 5 ");
}

TEST(NuxaEditing, CodesWeightsAndActivationFromKeysAndCommands) {
    e2e::TempFolder dir;
    dir.write("m.ss",
              "xread\n'Codes'\n4 5\nA 0?10\nB 0-10\nC 1?00\nD 1?01\nE ??0?\n;\n"
              "proc /;\n");
    // Taxon C deactivated and E too then active again; character 0
    // nonadditive, 1 deactivated, 2 made nonadditive then additive; XQ 10
    // weights; MOP selects the uninformative ones (1 without a state, 3
    // with a state in one taxon), which CDEL removes; SUBST with a bad text
    // changes nothing.
    const std::string keys =
        "<Down><Down><A-]><Down><Down><A-]><A-[>"
        "x<A-minus><Right><A-]><Right><A-minus><A-equals>"
        "<Shot codes.txt>" +
        save("codes.ss") + "<F10>XQ 10<Enter>SUBST ?<Enter>" + "<Esc>" + save("weights.ss") +
        "<F10>MOP<Enter><Esc><Shot mop.txt><F10>CDEL<Enter><Esc>" + save("mop.ss") + "qyn";
    const e2e::RunResult r = runNuxa(dir, keys, {"m.ss"});
    EXPECT_EQ(r.returnCode, 0);
    const core::DataMatrix codes = readBack(dir, "codes.ss");
    EXPECT_EQ(codes.characters[0].nonadditive, 1);
    EXPECT_EQ(codes.characters[1].deactivated, 1);
    EXPECT_EQ(codes.characters[2].nonadditive, 0);
    EXPECT_NE(dir.read("codes.ss").find("tt ] 2;"), std::string::npos) << dir.read("codes.ss");
    const auto s = shot(dir, "codes.txt");
    EXPECT_EQ(text(s, 4, 0, 4), "]2.C");
    EXPECT_EQ(text(s, 6, 0, 4), "[4.E");

    // Coded (a state or "-") over five taxa, times 10: 8, 2, 10, 8.
    const core::DataMatrix weights = readBack(dir, "weights.ss");
    const int expected[] = {8, 2, 10, 8};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(weights.characters[c].weight, expected[c]) << c;
    EXPECT_EQ(row(weights, 4), "??0?");

    const auto mop = shot(dir, "mop.txt");
    const int selectColour = 110;
    EXPECT_NE(attr(mop, 3, 15), selectColour);
    EXPECT_EQ(attr(mop, 3, 16), selectColour);
    EXPECT_NE(attr(mop, 3, 17), selectColour);
    EXPECT_EQ(attr(mop, 3, 18), selectColour);
    const core::DataMatrix left = readBack(dir, "mop.ss");
    EXPECT_EQ(left.nchar, 2);
    EXPECT_EQ(row(left, 2), "10");
}

TEST(NuxaEditing, AltEEditsTheTaxonNameOrTheCharactersNames) {
    e2e::TempFolder dir;
    dir.write("m.ss", withNames("{0 colour red blue;\n"));
    // A longer name for taxon A; then the character screen on character 0:
    // a new name, state 0 and 2 names, PgDn to character 1 named "size";
    // PgUp back to 0 and Esc, which stores and leaves.
    const std::string keys =
        "<A-e><Shot rename.txt>Longer_name<Enter>"
        "x<A-e><Shot "
        "screen.txt><Del><Del><Del><Del><Del><Del>hue<Down><Del><Del><Del>green<Down><Down>pale<"
        "PgDn>"
        "size<Down>small<PgUp><Shot back.txt><Esc>"
        "<Shot grid.txt>" +
        save("out.ss") + "qyn";
    const e2e::RunResult r = runNuxa(dir, keys, {"m.ss"});
    EXPECT_EQ(r.returnCode, 0);
    EXPECT_EQ(text(shot(dir, "rename.txt"), 2, 2, 15), "TAXON NAME:    ");
    const auto screen = shot(dir, "screen.txt");
    EXPECT_EQ(text(screen, 0, 33, 14), "EDIT CHARACTER");
    EXPECT_EQ(text(screen, 2, 0, 13), "Character 0: ");
    EXPECT_EQ(text(screen, 4, 0, 16), "Char:     colour");
    EXPECT_EQ(text(screen, 7, 0, 14), "state 1   blue");
    EXPECT_EQ(text(shot(dir, "back.txt"), 4, 10, 4), "hue ");

    const core::DataMatrix m = readBack(dir, "out.ss");
    EXPECT_EQ(m.taxonNames[0], "Longer name");
    EXPECT_NE(dir.read("out.ss").find("\nLonger_name 012345\nB           123450\n"),
              std::string::npos)
        << dir.read("out.ss");
    EXPECT_EQ(m.characters[0].name, "hue");
    EXPECT_EQ(m.characters[0].stateNames[0], "green");
    EXPECT_EQ(m.characters[0].stateNames[1], "blue");
    EXPECT_EQ(m.characters[0].stateNames[2], "pale");
    EXPECT_EQ(m.characters[1].name, "size");
    EXPECT_EQ(m.characters[1].stateNames[0], "small");
    EXPECT_EQ(text(shot(dir, "grid.txt"), 1, 0, 4), "6 5 ");
}

TEST(NuxaEditing, ANewTaxonNameReplacesTheOldOneWhole) {
    e2e::TempFolder dir;
    std::string data = sixBySix;
    data.replace(data.find("\nA "), 3, "\nLonger_first_name ");
    dir.write("m.ss", data);
    // A shorter name keeps nothing of the old one; an empty answer and Esc
    // keep the name as it was.
    const std::string keys =
        "<A-e>Bo<Enter><Down><A-e><Enter><Down><A-e>Zed<Esc>" + save("out.ss") + "qyn";
    const e2e::RunResult r = runNuxa(dir, keys, {"m.ss"});
    EXPECT_EQ(r.returnCode, 0);
    const core::DataMatrix m = readBack(dir, "out.ss");
    ASSERT_GE(m.ntax, 3);
    EXPECT_EQ(m.taxonNames[0], "Bo");
    EXPECT_EQ(m.taxonNames[1], "B");
    EXPECT_EQ(m.taxonNames[2], "C");
}

TEST(NuxaEditing, DiagonalNamesAreBlankedToTheirTwelveCells) {
    e2e::TempFolder dir;
    dir.write("m.ss", withNames("{0 averyveryverylongname;\n"));
    // Labels All; the long name shortened on the character screen.
    const std::string keys =
        "<A-l>a<Shot long.txt>x<A-e><Del><Del><Del><Del><Del><Del><Del>"
        "<Del><Del><Del><Del><Del><Del><Del><Del><Del><Del><Del><Del>"
        "<Del><Del><Del>ab<Down><Esc><Shot short.txt>qyn";
    const e2e::RunResult r = runNuxa(dir, keys, {"m.ss"});
    EXPECT_EQ(r.returnCode, 0);
    EXPECT_EQ(text(shot(dir, "long.txt"), 0, 15, 12),
              "\xc9"
              "0.averyvery");
    EXPECT_EQ(text(shot(dir, "short.txt"), 0, 15, 12),
              "\xc9"
              "0.ab       ");
}

// Random keys of every kind that changes the matrix, then as many undos:
// the file saved at the end is the one saved at the start, byte for byte,
// and as many redos give the changed file back.
TEST(NuxaEditing, TwoHundredChangesUndoneAndRedone) {
    const char* changes[] = {
        "7",
        "?",
        "-",
        "<BS>",
        "s",
        "x",
        "<A-[>",
        "<A-]>",
        "<A-minus>",
        "<A-equals>",
        "<C-a>",
        "<C-k>",
        "<A-t>b",
        "<A-t>e",
        "<A-t>d",
        "<A-t>u",
        "<A-v>b",
        "<A-v>e",
        "<A-v>c",
        "<A-v>d",
        "<A-v>u",
        "<A-o>d*",
        "<A-o>a(",
        "/3<Enter>",
        "<F10>XQ 7<Enter><Esc>",
        "<F10>MOP<Enter><Esc>",
        "<F10>SUBST 1=?<Enter><Esc>",
        "<F10>FILL 5<Enter><Esc>",
    };
    const char* moves[] = {"<Right>", "<Left>", "<Down>", "<Up>", ""};
    const unsigned seed = 15;
    std::mt19937 random(seed);
    // Each save may warn of fewer than four active taxa; an Enter answers
    // the warning, or is an empty command when there is none.
    const auto saveAs = [](const std::string& name) { return save(name, "<Enter>"); };
    std::string keys = saveAs("start.ss");
    for (int i = 0; i < 200; ++i) {
        keys += moves[random() % std::size(moves)];
        keys += changes[random() % std::size(changes)];
    }
    keys += saveAs("changed.ss");
    for (int i = 0; i < 200; ++i) keys += "<C-z>";
    keys += saveAs("undone.ss");
    for (int i = 0; i < 200; ++i) keys += "<C-y>";
    keys += saveAs("redone.ss") + "qyn";
    SCOPED_TRACE("seed " + std::to_string(seed));
    e2e::TempFolder dir;
    dir.write("m.ss", sixBySix);
    const e2e::RunResult r = runNuxa(dir, keys, {"m.ss"});
    EXPECT_EQ(r.returnCode, 0);
    ASSERT_NE(dir.read("changed.ss"), dir.read("start.ss"));
    EXPECT_EQ(dir.read("undone.ss"), dir.read("start.ss"));
    EXPECT_EQ(dir.read("redone.ss"), dir.read("changed.ss"));
}

// Published matrices: every one the editor opens comes back byte for byte
// after whole-matrix changes and as many undos.
TEST(NuxaEditing, RealMatricesComeBackAfterChangesUndone) {
    namespace fs = std::filesystem;
    if (!test_data::sharedDataHere(SHARED_DATA_DIR)) GTEST_SKIP() << "no real data here";
    const std::string changes =
        "x<C-a><A-v>d<Down><C-a>s<A-t>e<F10>XQ 10<Enter>MOP<Enter>FILL ?<Enter><Esc><A-v>c";
    std::string undos;
    for (int i = 0; i < 9; ++i) undos += "<C-z>";
    int opened = 0;
    for (const auto& entry : fs::directory_iterator(SHARED_DATA_DIR)) {
        if (entry.path().extension() != ".tnt") continue;
        SCOPED_TRACE(entry.path().filename().string());
        e2e::TempFolder dir;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        dir.write("r.ss", text.str());
        const e2e::RunResult r =
            runNuxa(dir,
                    save("a.ss", "<Enter>") + changes + save("changed.ss", "<Enter>") + undos +
                        save("b.ss", "<Enter>") + "qyn",
                    {"r.ss"});
        // Files the editor does not open, or that hold no matrix, are the
        // reader's matter.
        if (r.returnCode != 0 || !dir.exists("a.ss")) continue;
        ++opened;
        EXPECT_NE(dir.read("changed.ss"), dir.read("a.ss"));
        EXPECT_EQ(dir.read("b.ss"), dir.read("a.ss"));
    }
    EXPECT_GT(opened, 0);
}

}  // namespace
