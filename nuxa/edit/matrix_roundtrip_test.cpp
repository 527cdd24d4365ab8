/*
 * Checks that a matrix written by matrix_text can be read again without loss. An EditorRead parses
 * a text into a DataMatrix, matrix_text turns the matrix back into text, and another EditorRead
 * parses that result for comparison. The input is a small fixed sample, real data files or a
 * matrix built in memory. Writing can change the matrix handed in, since blanks in its written
 * state names become underscores, so a comparison made after the save sees those names as the file
 * holds them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/command_parser.h"
#include "core/reader/reader.h"
#include "nuxa/edit/matrix_writer.h"
#include "tests/shared_data.h"

namespace nuxa {
namespace {

// Reads a data text as the editor does: its command text handled by the few
// commands the writer's own part uses (taxon codes, colours, names).
struct EditorRead {
    core::Reader reader;
    core::DataMatrix m;
    core::ReadOutcome outcome;
    // Values of the color commands in the order read, kept as text because the writer takes its
    // colours from WriterOptions and not from the matrix.
    std::vector<std::string> colourLines;

    explicit EditorRead(std::string_view text) {
        reader.flavour = core::Flavour::editor;
        m.form = core::CellForm::codes;
        core::CommandHooks commands;
        // Keys are compared in upper case, so the lower-case commands of the sample and of the
        // writer match; a command not named here is passed over with 0. The hook holds `this`, so
        // a copy of an EditorRead would still fill the object it was copied from.
        commands.dispatch = [this](std::string_view key, std::string_view value) {
            std::string k(key);
            for (auto& ch : k) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (k == "TT") (void)core::readTaxonCodesText(reader, m, value);
            if (k == "COLOR") colourLines.emplace_back(value);
            if (k == "CN") (void)core::readCnamesEntry(reader, m, value);
            return 0;
        };
        // Captured by value, because `commands` ends with the constructor while the reader keeps
        // this function. It has to be set before readDataText, or tt, color and cn would go
        // unhandled.
        reader.hooks.runCommand = [commands](std::string_view command) {
            return core::parseCommandLine(command, commands);
        };
        outcome = core::readDataText(reader, m, text);
    }
};

// A failed ASSERT leaves this helper but not the test that called it. The counts are asserted
// first because the loops index both matrices by the counts of `a`.
void expectSameMatrix(const core::DataMatrix& a, const core::DataMatrix& b) {
    ASSERT_EQ(a.ntax, b.ntax);
    ASSERT_EQ(a.nchar, b.nchar);
    EXPECT_EQ(a.titleLines, b.titleLines);
    for (int t = 0; t < a.ntax; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(a.taxonNames[t], b.taxonNames[t]);
        // The writer takes the first nchar cells of a row, so whatever a row holds beyond them is
        // no part of the comparison.
        EXPECT_EQ(a.codes[t].substr(0, a.nchar), b.codes[t].substr(0, b.nchar));
        EXPECT_EQ(a.taxonDeactivated[t], b.taxonDeactivated[t]);
    }
    for (int c = 0; c < a.nchar; ++c) {
        SCOPED_TRACE(c);
        const auto &x = a.characters[c], &y = b.characters[c];
        EXPECT_EQ(x.weight, y.weight);
        EXPECT_EQ(x.nonadditive, y.nonadditive);
        EXPECT_EQ(x.deactivated, y.deactivated);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.stateNames, y.stateNames);
    }
    ASSERT_EQ(a.groups.size(), b.groups.size());
    for (std::size_t g = 0; g < a.groups.size(); ++g) {
        EXPECT_EQ(a.groups[g].name, b.groups[g].name);
        for (int t = 0; t < a.ntax; ++t)
            EXPECT_EQ(a.groups[g].members[t], b.groups[g].members[t]) << g << " " << t;
    }
}

// Six characters by five taxa. Characters 0 and 2 have weight 2 and character 3 weight 3, 1 and 2
// are nonadditive, and 5 is deactivated. Taxa 1 and 3 are deactivated, and the group birds holds
// 0, 2, 3 and 4. Only characters 0 and 3 have names.
constexpr std::string_view sample =
    "xread\n'Moths of the north'\n6 5\n"
    "Homo_sapiens 01?2*-\n"
    "beta 1.1001\n"
    "gamma 0?1-12\n"
    "delta 101013\n"
    "eps 111111\n"
    ";\n"
    "cc /2 0 2 /3 3;\n"
    "cc - 1.2;\n"
    "cc ] 5;\n"
    "proc /;\n"
    "a comment\n"
    "#\n"
    "tt ] 1 3;\n"
    "tt { birds 0 2.4;\n"
    "color hilight 30;\n"
    "\n#\n$\n;\ncn {0 Wing absent present;\n{3 Leg short long_ish;\n";

TEST(MatrixRoundTrip, ASavedMatrixReadsBackTheSame) {
    EditorRead first(sample);
    ASSERT_EQ(first.outcome.error, core::Error::none);
    ASSERT_EQ(first.m.ntax, 5);
    ASSERT_EQ(first.m.groups.size(), 1u);
    EXPECT_EQ(first.m.taxonNames[0], "Homo sapiens");
    WriterOptions options;
    options.dataFileName = "moths.ss";
    const std::string saved = matrix_text(first.m, formSave, options);
    // The blank read from the underscore goes back to an underscore, or the name would split into
    // two words. This is the longest name, so a single blank separates it from the cells.
    EXPECT_NE(saved.find("Homo_sapiens 01?2*-\n"), std::string::npos);
    EditorRead second(saved);
    ASSERT_EQ(second.outcome.error, core::Error::none);
    expectSameMatrix(first.m, second.m);
    // The sample's 30 is not carried over: the writer puts out the colour in the options, and
    // hilight is the first of its color lines.
    EXPECT_EQ(second.colourLines.front(), "hilight 31");
}

// The line a save adds after "proc /;" is read back as comment text, and the next save writes its
// own line ahead of the comments it was given. The newest name therefore stands first.
TEST(MatrixRoundTrip, EachSaveAddsItsLineBeforeTheOldComments) {
    std::string text(sample);
    for (const char* name : {"one.ss", "two.ss", "three.ss"}) {
        EditorRead read(text);
        ASSERT_EQ(read.outcome.error, core::Error::none);
        WriterOptions options;
        options.dataFileName = name;
        text = matrix_text(read.m, formSave, options);
    }
    const auto three = text.find("SAVED FROM NUXA SESSION USING FILE three.ss");
    const auto two = text.find("SAVED FROM NUXA SESSION USING FILE two.ss");
    const auto one = text.find("SAVED FROM NUXA SESSION USING FILE one.ss");
    const auto comment = text.find("a comment");
    // Asserting `one` is enough for the three names: a missing `two` or `three` is npos, the
    // largest value, and fails the comparison where it stands on the left.
    ASSERT_NE(one, std::string::npos);
    EXPECT_LT(three, two);
    EXPECT_LT(two, one);
    EXPECT_LT(one, comment);
}

TEST(MatrixRoundTrip, StateNamesWithoutACharacterNameAreKept) {
    EditorRead read(sample);
    // Character 1 has no name in the sample, so its entry is written with a lone double quote in
    // the name's place, which the reader passes over.
    read.m.characters[1].stateNames[0] = "orphan";
    const std::string saved = matrix_text(read.m, formSave, {});
    EditorRead back(saved);
    EXPECT_EQ(back.m.characters[1].stateNames[0], "orphan");
    EXPECT_EQ(back.m.characters[1].name, "");
    EXPECT_EQ(back.m.characters[3].stateNames[1], "long_ish");
    EXPECT_EQ(saved.find("{2 "), std::string::npos) << "nothing to name, nothing written";
}

// Unnamed states before the last named one are written as lone double quotes. With state 2 alone
// named, the entry is {0 Wing " " s2; and without the two quotes s2 would come back as state 0.
TEST(MatrixRoundTrip, StateNamesAfterAnUnnamedStateKeepTheirPositions) {
    struct Case {
        const char* name;
        std::vector<int> named;
    };
    const Case cases[] = {
        {"0 and 2",           {0, 2}   },
        {"2 alone",           {2}      },
        {"1, 4 and the last", {1, 4, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRead read(sample);
        // A reference into the matrix that is then saved; the names set here hold no blanks, so
        // the save leaves them as they are for the comparison.
        auto& states = read.m.characters[0].stateNames;
        states = {};
        for (const int state : c.named) states[state] = "s" + std::to_string(state);
        const std::string saved = matrix_text(read.m, formSave, {});
        EditorRead back(saved);
        ASSERT_EQ(back.outcome.error, core::Error::none);
        EXPECT_EQ(back.m.characters[0].stateNames, states) << saved;
        EXPECT_EQ(back.m.characters[0].name, "Wing");
    }
}

TEST(MatrixRoundTrip, RealDataFilesComeBackTheSame) {
    const std::filesystem::path dir = SHARED_DATA_DIR;
    if (!test_data::sharedDataHere(dir)) GTEST_SKIP() << "no real data files";
    int taken = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".tnt") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EditorRead first(text.str());
        // Files that do not read as a plain matrix are passed over, so the test speaks for the
        // ones counted in `taken`.
        if (first.outcome.error != core::Error::none || first.outcome.nonData ||
            !first.m.matrixRead)
            continue;
        ++taken;
        const std::string saved = matrix_text(first.m, formSave, {});
        EditorRead second(saved);
        ASSERT_EQ(second.outcome.error, core::Error::none);
        expectSameMatrix(first.m, second.m);
    }
    // Without this the test would pass when every file had been passed over.
    EXPECT_GT(taken, 0);
}

// A submission leaves the deactivated taxa out, so every list of taxa in it
// names the rows written: read back, each list holds the same taxa by name.
TEST(MatrixRoundTrip, ASubmissionsTaxonListsNameTheTaxaTheEditorMeant) {
    // With B left out, the rows written are A 0, C 1, D 2, E 3 and F 4. The group B, C, F must go
    // out as rows 1 and 4; its old numbers 1, 2 and 5 would name C, D and no taxon.
    core::DataMatrix m;
    ASSERT_EQ(core::allocateMatrix(m, core::CellForm::codes, 6, 3), core::Error::none);
    const std::string names = "ABCDEF";
    for (int t = 0; t < 6; ++t) {
        core::setTaxonName(m, t, std::string(1, names[static_cast<std::size_t>(t)]));
        m.codes[t].replace(0, 3, "012");
    }
    m.matrixRead = true;
    m.taxonDeactivated[1] = 1;  // B
    core::TaxonGroup group;
    group.name = "pair";
    group.members.assign(m.taxonCapacity, 0);
    group.members[1] = group.members[2] = group.members[5] = 1;  // B, C, F
    m.groups.push_back(group);
    m.outgroup[2] = m.outgroup[5] = 1;
    m.primeOutgroup = 5;  // F
    // Joins the names of the flagged taxa, so that lists can be compared although the two forms
    // number the rows differently.
    const auto taxaOf = [](const core::DataMatrix& read, auto flagged) {
        std::string out;
        for (int t = 0; t < read.ntax; ++t)
            if (flagged(t)) out += read.taxonNames[t];
        return out;
    };
    struct Case {
        int form;
        std::string deactivated, group;
    };
    // A save writes B along with its deactivation. The submission has no row for B, so B is gone
    // from the group and nothing is left to deactivate.
    const Case cases[] = {
        {formSave,           "B", "BCF"},
        {formTreeSubmission, "",  "CF" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const EditorRead back(matrix_text(m, c.form, {}));
        ASSERT_EQ(back.outcome.returnCode(), 0);
        EXPECT_EQ(taxaOf(back.m, [&](int t) { return back.m.taxonDeactivated[t] != 0; }),
                  c.deactivated);
        ASSERT_EQ(back.m.groups.size(), 1u);
        EXPECT_EQ(taxaOf(back.m, [&](int t) { return back.m.groups[0].members[t] != 0; }), c.group);
        // In the submission the outgroup is written as "outgroup /4 1;", the prime taxon F first
        // and then C.
        EXPECT_EQ(taxaOf(back.m, [&](int t) { return back.m.outgroup[t] != 0; }), "CF");
        EXPECT_EQ(back.m.taxonNames[back.m.primeOutgroup], "F");
    }
}

}  // namespace
}  // namespace nuxa
