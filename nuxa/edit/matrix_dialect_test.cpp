// The editor's saves of files of the later dialect: bracketed cells as they
// were written, letter states with their nstates, and the codes that keep
// each character's additivity under either default.

#include <gtest/gtest.h>

#include <string>

#include "core/reader.h"
#include "nuxa/edit/matrix_writer.h"

namespace nuxa {
namespace {

core::ReadOutcome readEditor(core::DataMatrix& m, std::string_view text, std::string_view name,
                             core::ReadChoice nonadditive = core::ReadChoice::byName) {
    core::Reader r;
    r.flavour = core::Flavour::editor;
    r.nonadditiveChoice = nonadditive;
    m.form = core::CellForm::codes;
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

}  // namespace
}  // namespace nuxa
