// The editor's saves of files of the later dialect: bracketed cells as they
// were written, letter states with their nstates, and the codes that keep
// each character's additivity under either default.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/reader.h"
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
    const std::string saved = matrixText(m, 0, options);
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
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(back.characters[c].nonadditive, c == 2 ? 0 : 1) << c;
    }
    // A submission takes a bracketed cell as "-", as it takes "*".
    EXPECT_NE(matrixText(m, 10, options).find("a --0V"), std::string::npos);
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
        const std::string file = matrixText(m, 0, options);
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

}  // namespace
}  // namespace nuxa
