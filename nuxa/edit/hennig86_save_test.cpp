// Saves to a name read by Hennig86's rules of a matrix those rules cannot
// hold: the question first, and whatever the answer a file that reads back
// as what was said, or none.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/reader/reader.h"
#include "nuxa/edit/hennig86_cells.h"
#include "nuxa/edit/matrix_writer.h"

namespace nuxa {
namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path path = fs::temp_directory_path() / ("nuxa_hennig86_" + std::to_string(::getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
    std::string file(const char* name) const { return (path / name).string(); }
};

core::ReadOutcome readBack(core::DataMatrix& m, const std::string& path,
                           core::Flavour flavour = core::Flavour::editor) {
    core::Reader r;
    r.flavour = flavour;
    m.form = flavour == core::Flavour::editor ? core::CellForm::codes : core::CellForm::stateSets;
    return core::readDataFile(r, m, path);
}

core::DataMatrix read(const std::string& text, std::string_view name) {
    core::Reader r;
    r.flavour = core::Flavour::editor;
    core::DataMatrix m;
    m.form = core::CellForm::codes;
    EXPECT_EQ(core::readDataText(r, m, text, name).returnCode(), 0);
    return m;
}

std::vector<std::string> keptTexts(const core::DataMatrix& m) {
    std::vector<std::string> texts;
    for (const auto& kept : m.keptCommands) texts.push_back(kept.text);
    return texts;
}

// Bracketed cells of several states, of one, with a missing entry; letter
// states; commands Hennig86's rules misread (piwe, optcode) and others; sets.
constexpr std::string_view dialectFile =
    "nstates num 12;\nmxram 100;\npiwe =3;\nxread\n'fixture'\n6 4\n"
    "A 0[01]1B0[1]\nB 01110[0?]\nC 1{12}A001\nD 000001\n;\ncc + 0;\n"
    "hold 100;\noptcode 3;\nhennig;\nxgroup =0 (head) 0.2 =1 (body) 3.5;\nproc /;\n";

struct Asked {
    std::vector<std::string> explanations;
    int key = 0;
    WriterHooks hooks() {
        WriterHooks h;
        h.confirm = [](std::string_view) { return true; };
        h.hennig86 = [this](std::string_view explanation, std::string_view question) {
            explanations.push_back(std::string(explanation) + " | " + std::string(question));
            return key;
        };
        return h;
    }
};

TEST(Hennig86Save, EachAnswerWritesWhatReadsBackOrNothing) {
    const core::DataMatrix original = read(std::string(dialectFile), "m.tnt");
    ASSERT_EQ(original.characterSets.size(), 2u);
    const core::Hennig86Misfits misfits = hennig86_misfits(original, false, true);
    EXPECT_EQ(misfits.polymorphicCells, 2);  // [01] {12}; [1] and [0?] read as they are
    EXPECT_EQ(misfits.highStateCells, 2);
    EXPECT_EQ(misfits.commands, (std::vector<std::string>{"piwe", "optcode"}));
    WriterOptions options;
    options.dataFileName = "m.tnt";
    for (const int key : {int{'y'}, int{'n'}, 27}) {
        SCOPED_TRACE(key);
        Folder dir;
        core::DataMatrix m = original;
        Asked asked;
        asked.key = key;
        std::string savedTo;
        const SaveResult result = write_matrix_file(m, dir.file("x.ss"), formSave, options,
                                                    asked.hooks(), nullptr, &savedTo);
        ASSERT_EQ(asked.explanations.size(), 1u);
        EXPECT_NE(asked.explanations[0].find(
                      "x.ss IS READ BY HENNIG86'S RULES, WHICH CANNOT READ 2 POLYMORPHIC CELLS, 2 "
                      "STATES ABOVE 9 (LETTERS), THE COMMANDS piwe optcode AND THE CHARACTER SETS"),
                  std::string::npos)
            << asked.explanations[0];
        EXPECT_TRUE(asked.explanations[0].ends_with("| SAVE AS " + dir.file("x.tnt") +
                                                    " INSTEAD? (y or n)"));
        if (key == 27) {
            EXPECT_EQ(result, SaveResult::declined);
            EXPECT_TRUE(fs::is_empty(dir.path));
            continue;
        }
        ASSERT_EQ(result, SaveResult::saved);
        core::DataMatrix back;
        if (key == 'y') {
            // The dialect's name instead: everything back as it was.
            EXPECT_EQ(savedTo, dir.file("x.tnt"));
            EXPECT_FALSE(fs::exists(dir.file("x.ss")));
            ASSERT_EQ(readBack(back, savedTo).returnCode(), 0);
            for (int t = 0; t < 4; ++t)
                for (int c = 0; c < 6; ++c) {
                    const char a = original.codes[t][c], b = back.codes[t][c];
                    if (core::isBracketCode(a))
                        EXPECT_EQ(core::bracketText(back, b), core::bracketText(original, a));
                    else
                        EXPECT_EQ(b, a) << t << " " << c;
                }
            EXPECT_EQ(keptTexts(back), keptTexts(original));
            EXPECT_EQ(back.characterSets.size(), 2u);
        } else {
            // Hennig86's forms: read by its rules, in both programs.
            EXPECT_EQ(savedTo, dir.file("x.ss"));
            ASSERT_EQ(readBack(back, savedTo).returnCode(), 0);
            ASSERT_TRUE(back.matrixRead);
            const char* rows[] = {"0*1?01", "01110?", "1*?001", "000001"};
            for (int t = 0; t < 4; ++t) EXPECT_EQ(back.codes[t].substr(0, 6), rows[t]);
            EXPECT_EQ(keptTexts(back),
                      (std::vector<std::string>{"mxram 100;", "hold 100;", "hennig;"}));
            EXPECT_TRUE(back.characterSets.empty());
            core::DataMatrix tree;
            EXPECT_EQ(readBack(tree, savedTo, core::Flavour::tree).returnCode(), 0);
            EXPECT_EQ(tree.ntax, 4);
        }
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(back.characters[c].nonadditive, original.characters[c].nonadditive) << c;
    }
}

// No question where nothing would be lost; and a matrix read by Hennig86's
// rules keeps its additive characters under a .tnt name, read with
// nonadditive as the default.
TEST(Hennig86Save, AskNothingWhereNothingIsLost) {
    core::DataMatrix m =
        read("xread\n3 4\nA 0*1\nB 011\nC 1?0\nD 000\n;\ncc - 1;\nhold 10;\nproc /;\n", "m.ss");
    Folder dir;
    Asked asked;
    WriterOptions options;
    ASSERT_EQ(write_matrix_file(m, dir.file("y.ss"), formSave, options, asked.hooks()),
              SaveResult::saved);
    ASSERT_EQ(write_matrix_file(m, dir.file("y.tnt"), formSave, options, asked.hooks()),
              SaveResult::saved);
    EXPECT_TRUE(asked.explanations.empty());
    for (const char* name : {"y.ss", "y.tnt"}) {
        SCOPED_TRACE(name);
        core::DataMatrix back;
        ASSERT_EQ(readBack(back, dir.file(name)).returnCode(), 0);
        EXPECT_EQ(back.codes[0].substr(0, 3), "0*1");
        for (int c = 0; c < 3; ++c) EXPECT_EQ(back.characters[c].nonadditive, c == 1) << c;
        EXPECT_EQ(keptTexts(back), std::vector<std::string>{"hold 10;"});
    }
}

// A command kept from before the matrix that begins with "#NEXUS" (the
// reader passed over a "[" before it) would make the saved file a NEXUS
// file if it stood first: it goes after a lone ";".
TEST(Hennig86Save, AKeptCommandNeverMakesTheFileNexus) {
    core::DataMatrix m =
        read("[#nexus begin;\nxread\n2 4\nA 01\nB 11\nC 10\nD 00\n;\nproc /;\n", "");
    ASSERT_EQ(keptTexts(m), std::vector<std::string>{"#nexus begin;"});
    const std::string saved = matrix_text(m, formSave, {});
    EXPECT_TRUE(saved.starts_with(";\n#nexus begin;\nxread")) << saved;
    const core::DataMatrix back = read(saved, "");
    EXPECT_TRUE(back.matrixRead);
    EXPECT_EQ(keptTexts(back), keptTexts(m));
}

}  // namespace
}  // namespace nuxa
