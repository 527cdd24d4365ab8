/*
 * Checks the spin-out files byte for byte and by reading them back, and the reweighting against
 * counts worked out by hand. The tests that write files share a fixture that builds a small matrix
 * and a temporary folder of its own and removes the folder at the end. Seeds are fixed and not 0,
 * so the expected orders and counts hold as long as the random source gives the same sequence for
 * a seed.
 */
#include "nuxa/utils/spinouts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/reader/reader.h"

namespace nuxa {
namespace {

namespace fs = std::filesystem;

// Four taxa, six characters with weights 2 2 1 0 2 3, characters 2 and 3
// nonadditive, 5 deactivated.
struct SmallMatrix {
    core::DataMatrix m;
    fs::path dir;

    SmallMatrix() {
        m.form = core::CellForm::codes;
        EXPECT_EQ(core::allocateMatrix(m, core::CellForm::codes, 4, 6), core::Error::none);
        // Names of unequal length, two with a blank, so that both the padding and the change to
        // "_" show in the files.
        const char* names[] = {"Alpha one", "Beta", "Gamma two", "D"};
        const char* cells[] = {"0?1-a2", "110001", "0-2110", "??0011"};
        for (int t = 0; t < 4; ++t) {
            core::setTaxonName(m, t, names[t]);
            // Overwrites the first six cells in place and leaves whatever else the row string
            // holds.
            m.codes[t].replace(0, 6, cells[t]);
        }
        // Holds a run (0 and 1), a repeat further on (4), a weight 1 that must not be listed, and
        // a 0 that must.
        const int weights[] = {2, 2, 1, 0, 2, 3};
        for (int c = 0; c < 6; ++c) m.characters[c].weight = static_cast<std::uint8_t>(weights[c]);
        m.characters[2].nonadditive = m.characters[3].nonadditive = 1;
        m.characters[5].deactivated = 1;
        m.matrixRead = true;
        // The process number and the fixture's address keep folders apart when tests run side by
        // side.
        dir = fs::temp_directory_path() / ("nuxa_spin_" + std::to_string(::getpid()) + "_" +
                                           std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(dir);
    }
    // Runs as well when an ASSERT leaves the test early, so no folder is left behind.
    ~SmallMatrix() { fs::remove_all(dir); }

    // The clock is left at its default, which is enough because the seeds passed are not 0.
    SpinoutRequest request(int count, int seed) const {
        SpinoutRequest q;
        q.count = count;
        q.seedSetting = seed;
        q.dataFileName = "moths.ss";
        q.directory = dir.string();
        return q;
    }
    // A file that does not exist reads as an empty string, so absence is tested with fs::exists
    // instead.
    std::string file(const std::string& name) const {
        std::ifstream in(dir / name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST(Spinouts, FilesHoldTheTaxaInTheSeedsOrderWithCodesAndOutgroup) {
    SmallMatrix f;
    SpinoutRequest q = f.request(3, 7);
    std::string console;
    q.console = [&console](std::string_view text) { console += text; };
    const SpinoutOutcome outcome = make_spinouts(f.m, q);
    EXPECT_EQ(outcome.result, SpinoutResult::written);
    EXPECT_EQ(outcome.seed, 7u);
    EXPECT_EQ(outcome.filesWritten, 3);
    EXPECT_EQ(f.m.taxonNames[0], "Alpha_one") << "names keep their _ in the editor";
    EXPECT_TRUE(console.starts_with("\nCreate 3 spinouts: seed 7"));
    // The countdown gives the taxa still to write, 3 down to 0 for four taxa, and the message
    // follows the last of them directly.
    EXPECT_NE(console.find("3.2.1.0.>'no man is an island'\n"), std::string::npos);

    // Seed 7 with four taxa (step 8191): orders 2 1 3 0, then 3 0 1 2, then 2 0 3 1.
    const std::string tail =
        ";\ncc /2 0.1 4 /0 3 /3 5;\ncc - 2.3;\ncc ] 5;\noutgr = Alpha_one;\nproc /;\n";
    // The title's closing quote stands right before the counts, which are characters first and
    // then taxa: "'6 4".
    const std::string head =
        "xread \n'* THIS FILE SPUN FROM NUXA SESSION USING FILE moths.ss: SEED = 7\n'6 4\n";
    // The longest name has 9 characters, so all cells start after 10: "Beta" is followed by 6
    // blanks, "D" by 9.
    EXPECT_EQ(f.file("spin0.ss"), head +
                                      "Gamma_two 0-2110\n"
                                      "Beta      110001\n"
                                      "D         ??0011\n"
                                      "Alpha_one 0?1-a2\n" +
                                      tail);
    // The second file goes on with the draws where the first stopped; seeding again for each file
    // would repeat the order 2 1 3 0.
    EXPECT_EQ(f.file("spin1.ss"), head +
                                      "D         ??0011\n"
                                      "Alpha_one 0?1-a2\n"
                                      "Beta      110001\n"
                                      "Gamma_two 0-2110\n" +
                                      tail);
    // Three files are numbered 0 to 2.
    EXPECT_FALSE(fs::exists(f.dir / "spin3.ss"));

    // Each reads back with the same cells per taxon and the codes.
    for (const char* name : {"spin0.ss", "spin1.ss", "spin2.ss"}) {
        SCOPED_TRACE(name);
        core::Reader r;
        r.flavour = core::Flavour::editor;
        r.hooks.cgatOn = [] { return true; };  // the nucleotide letter in a cell
        core::DataMatrix back;
        back.form = core::CellForm::codes;
        const core::ReadOutcome read = core::readDataFile(r, back, (f.dir / name).string());
        ASSERT_EQ(read.returnCode(), 0);
        ASSERT_EQ(back.ntax, 4);
        // Both names are brought to blanks before they are compared, so the test does not depend
        // on which form the reader stores.
        const auto blanked = [](std::string text) {
            std::replace(text.begin(), text.end(), '_', ' ');
            return text;
        };
        // Rows come back in the shuffled order, so each is matched to its taxon by name. The
        // search stops at 4 when no name fits, and the ASSERT catches that before 4 is used as an
        // index.
        for (int t = 0; t < 4; ++t) {
            int original = 0;
            while (original < 4 && blanked(f.m.taxonNames[original]) != blanked(back.taxonNames[t]))
                ++original;
            ASSERT_LT(original, 4) << back.taxonNames[t];
            EXPECT_EQ(back.codes[t].substr(0, 6), f.m.codes[original].substr(0, 6));
        }
        // Characters are not shuffled, so their codes can be compared by number.
        EXPECT_EQ(back.characters[5].weight, 3);
        EXPECT_EQ(back.characters[3].weight, 0);
        EXPECT_EQ(back.characters[2].nonadditive, 1);
        EXPECT_EQ(back.characters[5].deactivated, 1);
    }

    // The same seed gives the same files again.
    const std::string first = f.file("spin2.ss");
    (void)make_spinouts(f.m, f.request(3, 7));
    // The second run starts from names that already have their "_" and writes over the first run's
    // files; neither may change the result.
    EXPECT_EQ(f.file("spin2.ss"), first);
}

TEST(Spinouts, CountIsHeldToOneToAHundredAndEveryWeightOneWritesNoWeightLine) {
    SmallMatrix f;
    // Default characters have weight 1 and no flags, so all the "cc" lines must drop out.
    for (int c = 0; c < 6; ++c) {
        f.m.characters[c] = core::CharacterInfo{};
    }
    // A count of 0 is raised to 1, and 150 below is cut to 100, the last file then being
    // spin99.ss.
    EXPECT_EQ(make_spinouts(f.m, f.request(0, 3)).filesWritten, 1);
    EXPECT_EQ(f.file("spin0.ss").find("cc"), std::string::npos);
    EXPECT_TRUE(f.file("spin0.ss").ends_with(";\noutgr = Alpha_one;\nproc /;\n"));
    EXPECT_EQ(make_spinouts(f.m, f.request(150, 3)).filesWritten, 100);
    EXPECT_TRUE(fs::exists(f.dir / "spin99.ss"));
    EXPECT_FALSE(fs::exists(f.dir / "spin100.ss"));
}

TEST(Spinouts, AFileThatCannotBeWrittenStopsThereAndKeepsTheOldFile) {
    SmallMatrix f;
    { std::ofstream(f.dir / "spin1.ss") << "old"; }
    SpinoutRequest q = f.request(3, 7);
    // The limit is hit while spin0.ss is being written, so the run ends before spin1.ss is reached
    // and its old text stays.
    q.fileOptions.failAfterBytes = 10;  // a full disk from the start
    const SpinoutOutcome outcome = make_spinouts(f.m, q);
    EXPECT_EQ(outcome.result, SpinoutResult::fileFailed);
    EXPECT_EQ(outcome.filesWritten, 0);
    EXPECT_EQ(f.file("spin1.ss"), "old");
    // A file that failed leaves nothing under its final name.
    EXPECT_FALSE(fs::exists(f.dir / "spin0.ss"));
}

TEST(Spinouts, CharacterListsWriteRunsAsFirstDotLast) {
    // A run of two is written with a dot as well: 7 8 becomes "7.8".
    EXPECT_EQ(character_list({0, 1, 2, 5, 7, 8}), " 0.2 5 7.8");
    EXPECT_EQ(character_list({4}), " 4");
    EXPECT_EQ(character_list({}), "");
}

TEST(Jock, WeightsCountTheDrawsOnEachCharacterAndZeroWeightsAreSelected) {
    SmallMatrix f;
    // Seed 7, six characters, step 6553: 19564 -> 2, 9806 -> 1, 10868 -> 1,
    // 22674 -> 3, 32531 -> 4, 3365 -> 0.
    EXPECT_EQ(resample_weights(f.m, 7, {}), 7u);
    // Character 1 was drawn twice and character 5 not at all. The fixture's own weights 2 2 1 0 2
    // 3 must leave no trace, as all are set to 0 before the draws.
    const int expected[] = {1, 2, 1, 1, 1, 0};
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(f.m.characters[c].weight, expected[c]);
        EXPECT_EQ(f.m.characters[c].selected, expected[c] == 0 ? 1 : 0);
    }
}

TEST(Jock, TenCharactersWeighTenAndOneCharacterTakesEveryDraw) {
    core::DataMatrix m;
    ASSERT_EQ(core::allocateMatrix(m, core::CellForm::codes, 4, 10), core::Error::none);
    (void)resample_weights(m, 1, {});
    // Seed 1, step 3640: the worked counts.
    const int expected[] = {0, 3, 2, 0, 3, 0, 1, 0, 1, 0};
    // The sum is checked besides the single counts: ten draws must give a total of ten.
    int sum = 0;
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(m.characters[c].weight, expected[c]) << c;
        sum += m.characters[c].weight;
    }
    EXPECT_EQ(sum, 10);
    // A thousand characters: 32767 / 32 reaches 1023, past the last
    // character; such draws are drawn again, so the weights still add up.
    ASSERT_EQ(core::allocateMatrix(m, core::CellForm::codes, 4, 1000), core::Error::none);
    (void)resample_weights(m, 5, {});
    // Step is 32767 / 999 = 32, so draws from 32000 up fall past character 999 and are repeated.
    sum = 0;
    for (int c = 0; c < 1000; ++c) sum += m.characters[c].weight;
    EXPECT_EQ(sum, 1000);
    ASSERT_EQ(core::allocateMatrix(m, core::CellForm::codes, 4, 1), core::Error::none);
    (void)resample_weights(m, 5, {});
    // With one character the step is 32768, above any draw, so the single draw always falls on
    // character 0.
    EXPECT_EQ(m.characters[0].weight, 1);
}

}  // namespace
}  // namespace nuxa
