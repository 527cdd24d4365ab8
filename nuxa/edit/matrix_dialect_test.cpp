// The editor's saves of files of the later dialect: bracketed cells as they
// were written, letter states with their nstates, and the codes that keep
// each character's additivity under either default.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/reader/reader.h"
#include "nuxa/edit/matrix_writer.h"
#include "tests/shared_data.h"

namespace nuxa {
namespace {

core::ReadOutcome readEditor(core::DataMatrix& m, std::string_view text, std::string_view name,
                             core::ReadChoice nonadditive = core::ReadChoice::byName) {
    core::Reader r;
    r.flavour = core::Flavour::editor;
    r.nonadditiveChoice = nonadditive;
    m.form = core::CellForm::codes;
    // The interpreter's part here: «cn {0 name ...;», as the editor writes
    // the first of its names.
    r.hooks.runCommand = [&](std::string_view command) {
        if (command.starts_with("cn {")) (void)core::readCnamesEntry(r, m, command.substr(3));
        return 0;
    };
    return core::readDataText(r, m, text, name);
}

TEST(EditorDialectSave, ReadsBackTheSameUnderEitherDefault) {
    const std::string file =
        "nstates num 32;\nxread 4 3\n"
        "a [21]{01}0V\nb 0?1A\nc 1[01]10\n;\ncc +2;\nproc /;\n";
    core::DataMatrix m;
    ASSERT_EQ(readEditor(m, file, "m.tnt").returnCode(), 0);
    WriterOptions options;
    options.dataFileName = "m.tnt";
    const std::string saved = matrix_text(m, 0, options);
    EXPECT_NE(saved.find("nstates num 32;"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[21]{01}0V"), std::string::npos) << saved;
    for (auto choice : {core::ReadChoice::on, core::ReadChoice::off}) {
        SCOPED_TRACE(static_cast<int>(choice));
        core::DataMatrix back;
        ASSERT_EQ(readEditor(back, saved, "m.tnt", choice).returnCode(), 0);
        for (int t = 0; t < 3; ++t)
            for (int c = 0; c < 4; ++c) {
                const char a = m.codes[t][c];
                const char b = back.codes[t][c];
                if (core::isBracketCode(a))
                    EXPECT_EQ(core::bracketText(back, b), core::bracketText(m, a));
                else
                    EXPECT_EQ(b, a) << t << " " << c;
            }
        for (int c = 0; c < 4; ++c) EXPECT_EQ(back.characters[c].nonadditive, c == 2 ? 0 : 1) << c;
    }
    // The submission to Hennig86 takes a cell of several states and a
    // letter, which its rules cannot read, as "-", as it takes "*"; the
    // tree program, told to read the dialect, takes them as they are.
    EXPECT_NE(matrix_text(m, formHennigSubmission, options).find("a --0-"), std::string::npos);
    EXPECT_NE(matrix_text(m, formTreeSubmission, options).find("a [21]{01}0V"), std::string::npos);
}

// Every published matrix, read and saved by the editor and read again under
// the same name: the same cells, codes and names.
TEST(EditorDialectSave, RealMatricesReadBackUnchanged) {
    const std::filesystem::path dataDir = SHARED_DATA_DIR;
    if (!test_data::sharedDataHere(dataDir)) GTEST_SKIP() << "no shared data folder";
    int saved = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
        if (entry.path().extension() != ".tnt") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        core::DataMatrix m;
        ASSERT_EQ(readEditor(m, text, "m.tnt").returnCode(), 0);
        if (!m.matrixRead) continue;  // trees only
        WriterOptions options;
        options.dataFileName = "m.tnt";
        const std::string file = matrix_text(m, 0, options);
        core::DataMatrix back;
        ASSERT_EQ(readEditor(back, file, "m.tnt").returnCode(), 0);
        ASSERT_EQ(back.ntax, m.ntax);
        ASSERT_EQ(back.nchar, m.nchar);
        for (int t = 0; t < m.ntax; ++t) {
            EXPECT_EQ(back.taxonNames[t], m.taxonNames[t]);
            for (int c = 0; c < m.nchar; ++c) {
                const char a = m.codes[t][c];
                const char b = back.codes[t][c];
                if (core::isBracketCode(a))
                    EXPECT_EQ(core::bracketText(back, b), core::bracketText(m, a));
                else
                    EXPECT_EQ(b, a) << t << " " << c;
            }
        }
        for (int c = 0; c < m.nchar; ++c) {
            EXPECT_EQ(back.characters[c].nonadditive, m.characters[c].nonadditive) << c;
            EXPECT_EQ(back.characters[c].weight, m.characters[c].weight) << c;
            EXPECT_EQ(back.characters[c].deactivated, m.characters[c].deactivated) << c;
            EXPECT_EQ(back.characters[c].name, m.characters[c].name) << c;
        }
        if (::testing::Test::HasFailure()) return;
        ++saved;
    }
    EXPECT_GT(saved, 10);
}

// The commands of a file the editor neither edits nor runs go back where
// they stood, and the groups and blocks it reads as character sets go back
// as the same commands; a submission to Hennig86 hands on the matrix alone.
TEST(EditorDialectSave, KeepsTheCommandsItDoesNotEditInPlace) {
    const std::string file =
        "mxram 100;\ntaxname=;\nxread\n'two blocks'\n4 4\na 0011\nb 0101\nc 1100\nd 1111\n;\n"
        "cc - 0.3;\npiwe=3;\nblocks 0 2;\nxgroup=0 (head) 0.1 =1 2.3;\nhold 100;\n"
        "smatrix =0 (sm) 0>1 1 1>0 2;\ntread (0 (1 (2 3)));\nprocedure /;\n";
    core::DataMatrix m;
    ASSERT_EQ(readEditor(m, file, "m.tnt").returnCode(), 0);
    ASSERT_EQ(m.characterSets.size(), 4u);
    WriterOptions options;
    options.dataFileName = "m.tnt";
    const std::string saved = matrix_text(m, formSave, options);
    const auto at = [&](std::string_view what) { return saved.find(what); };
    EXPECT_LT(at("mxram 100;\ntaxname=;\n"), at("xread")) << saved;
    EXPECT_LT(at("cc - 0.3;"), at("blocks 0 2;\nxgroup =0 (head) 0.1 =1 2.3;\n")) << saved;
    EXPECT_LT(at("xgroup"), at("piwe=3;\nhold 100;\nsmatrix =0 (sm) 0>1 1 1>0 2;\n")) << saved;
    EXPECT_LT(at("smatrix"), at("tread")) << saved;
    // Read again and saved again, the same text up to proc (after it each
    // save adds its line).
    core::DataMatrix back;
    ASSERT_EQ(readEditor(back, saved, "m.tnt").returnCode(), 0);
    const std::string again = matrix_text(back, formSave, options);
    EXPECT_EQ(again.substr(0, again.find("proc /;")), saved.substr(0, at("proc /;")));
    const std::string hennig = matrix_text(m, formHennigSubmission, options);
    EXPECT_EQ(hennig.find("mxram"), std::string::npos) << hennig;
    EXPECT_EQ(hennig.find("xgroup"), std::string::npos) << hennig;
    EXPECT_NE(matrix_text(m, formTreeSubmission, options).find("xgroup =0 (head) 0.1"),
              std::string::npos);
}

// A matrix read from a NEXUS file saved in the Hennig86 form: its sets and
// taxon sets are kept in the form's own commands, and saved to a .nex name
// it is a NEXUS file again; what either form cannot hold is said once.
TEST(EditorDialectSave, ANexusMatrixSavesInEitherForm) {
    const std::string file =
        "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=4 NCHAR=3; FORMAT SYMBOLS=\"012\" GAP=-;\n"
        "MATRIX\nA 0(12)-\nB 1?0\nC 220\nD 011\n;\nEND;\n"
        "BEGIN SETS; CHARSET front = 1-2; TAXSET pair = A B; END;\n"
        "BEGIN ASSUMPTIONS; TYPESET * t = ord: 3; END;\n"
        "BEGIN TREES; TREE best = ((A,B),(C,D)); END;\n";
    core::DataMatrix m;
    ASSERT_EQ(readEditor(m, file, "m.nex").returnCode(), 0);
    WriterOptions options;
    options.dataFileName = "m.nex";
    const std::string saved = matrix_text(m, formSave, options);
    EXPECT_NE(saved.find("A 0[12]-\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("cc + 2;\ncc - 0.1;\nxgroup =0 (front) 0.1;\n"), std::string::npos)
        << saved;
    EXPECT_NE(saved.find("tread 'best' ((0 1)(2 3))\n;"), std::string::npos) << saved;
    EXPECT_NE(saved.find("tt { pair 0.1;"), std::string::npos) << saved;
    core::DataMatrix back;
    ASSERT_EQ(readEditor(back, saved, "m.tnt").returnCode(), 0);
    EXPECT_EQ(back.characterSets.size(), 1u);
    EXPECT_EQ(back.characters[2].nonadditive, 0);

    std::vector<std::string> notes;
    WriterHooks hooks;
    hooks.note = [&](std::string_view text) { notes.emplace_back(text); };
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("nexus_save_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ASSERT_EQ(write_matrix_file(m, (dir / "copy.tnt").string(), formSave, options, hooks),
              SaveResult::saved);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0],
              "HENNIG86 FORM: CHARACTER SETS AND PARTITIONS WRITTEN AS xgroup GROUPS "
              "(A .nex NAME KEEPS THEM)");
    ASSERT_EQ(write_matrix_file(m, (dir / "copy.NEX").string(), formSave, options, hooks),
              SaveResult::saved);
    std::ifstream in(dir / "copy.NEX");
    const std::string nexus((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(dir);
    EXPECT_EQ(nexus.rfind("#NEXUS\n[SAVED FROM NUXA SESSION USING FILE m.nex]\n", 0), 0u) << nexus;
    EXPECT_NE(nexus.find("\tA  0{12}-\n"), std::string::npos) << nexus;
    EXPECT_NE(nexus.find("TREE best = [&R] ((1,2),(3,4));"), std::string::npos) << nexus;
    EXPECT_EQ(notes.size(), 1u);  // nothing a NEXUS file cannot hold
}

}  // namespace
}  // namespace nuxa
