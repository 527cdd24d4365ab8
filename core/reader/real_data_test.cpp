// Published data files read by both programs: each either reads or ends with
// its numbered error (never a crash or a read past the matrix), and the ones
// that read give the counts their sources state.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/reader/reader.h"
#include "core/reader/reader_test_support.h"
#include "tests/shared_data.h"

namespace core {
namespace {

namespace fs = std::filesystem;

const fs::path dataDir{SHARED_DATA_DIR};

struct Expected {
    int treeCode;    // return code of the tree program while starting
    int editorCode;  // the editor's
};

// Files outside this list must still end without a crash; those in it must
// end as listed. Every published file reads in both programs, the later
// dialect's forms included.
const std::map<std::string, Expected> knownOutcomes = {
    {"jordan2021_araneidae_tree.tnt",                     {0, 0}},
    {"mounce2014_allain2012_theropods_cranial.tnt",       {0, 0}},
    {"zhang_thersites_morpho_crlf.tnt",                   {0, 0}},
    {"lloyd_abdala_riveiro2003_cynodonts.tnt",            {0, 0}},
    {"zhang_thersites_ew_tree.tnt",                       {0, 0}}, // no matrix: the session ends with 9
    {"lloyd_longrich2012_squamates.tnt",                  {0, 0}},
    {"lloyd_maidment2008_stegosaurs_nstates32.tnt",       {0, 0}},
    {"mounce2014_tsuji_pareiasaurs_interleaved.tnt",      {0, 0}},
    {"mounce2014_brochu2010_crocodylids_interleaved.tnt", {0, 0}},
    {"lloyd_adrain_ramskold1997_trilobites.tnt",          {0, 0}},
    {"marques_exemplo2_stepmatrix.tnt",                   {0, 0}},
    {"marques_vertebrados_teaching.tnt",                  {0, 0}},
    {"mounce2013_adnet_cappetta2001_sharks_spaced.tnt",   {0, 0}},
    {"mounce2013_beutel_adephaga_59trees.tnt",            {0, 0}},
    {"treetools_brachiopods_morphobank.tnt",              {0, 0}},
};

TEST(RealData, EveryFileReadsOrEndsWithItsNumberedError) {
    if (!test_data::sharedDataHere(dataDir)) GTEST_SKIP() << "no shared data folder";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dataDir)) {
        if (entry.path().extension() != ".tnt") continue;
        ++files;
        const std::string name = entry.path().filename().string();
        for (Flavour f : {Flavour::tree, Flavour::editor}) {
            SCOPED_TRACE(name + (f == Flavour::tree ? " tree" : " editor"));
            RecordingReader rr(f);
            const ReadOutcome out = readDataFile(rr.reader, rr.matrix, entry.path().string());
            const int rc = out.returnCode();
            EXPECT_TRUE(rc == 0 || rc == 3 || (rc >= 1 && rc <= 15) || rc == 20 || rc == 30) << rc;
            if (rc != 0 && rc != 3) {
                EXPECT_FALSE(rr.reader.lastMessage.empty());
            }
            const auto known = knownOutcomes.find(name);
            if (known != knownOutcomes.end()) {
                EXPECT_EQ(rc,
                          f == Flavour::tree ? known->second.treeCode : known->second.editorCode);
            }
        }
    }
    EXPECT_GT(files, 0);
}

TEST(RealData, KnownCountsAndMissingTotals) {
    if (!test_data::sharedDataHere(dataDir)) GTEST_SKIP() << "no shared data folder";
    struct Case {
        const char* file;
        int ntax, nchar, missing;
    };
    const Case cases[] = {
        {"jordan2021_araneidae_tree.tnt",               71, 82, 552},
        {"mounce2014_allain2012_theropods_cranial.tnt", 23, 75, 336},
        {"zhang_thersites_morpho_crlf.tnt",             73, 5,  56 },
        {"lloyd_abdala_riveiro2003_cynodonts.tnt",      15, 28, 66 },
    };
    for (const auto& c : cases) {
        for (Flavour f : {Flavour::tree, Flavour::editor}) {
            SCOPED_TRACE(c.file);
            RecordingReader rr(f);
            ASSERT_EQ(readDataFile(rr.reader, rr.matrix, (dataDir / c.file).string()).returnCode(),
                      0);
            EXPECT_EQ(rr.matrix.ntax, c.ntax);
            EXPECT_EQ(rr.matrix.nchar, c.nchar);
            EXPECT_EQ(rr.matrix.totalMissing, c.missing);
        }
    }
}

TEST(RealData, FilesFactsBeyondTheCounts) {
    if (!test_data::sharedDataHere(dataDir)) GTEST_SKIP() << "no shared data folder";
    // One tree over 70 of the 71 taxa; the empty tree after its "*" is none.
    RecordingReader spiders(Flavour::tree);
    ASSERT_EQ(readDataFile(spiders.reader, spiders.matrix,
                           (dataDir / "jordan2021_araneidae_tree.tnt").string())
                  .returnCode(),
              0);
    ASSERT_EQ(spiders.trees.size(), 1u);
    int terminals = 0;
    for (int token : spiders.trees[0]) terminals += token >= 0;
    EXPECT_EQ(terminals, 70);

    // Additive characters 5, 15 and 24; the rest nonadditive.
    RecordingReader cynodonts(Flavour::tree);
    ASSERT_EQ(readDataFile(cynodonts.reader, cynodonts.matrix,
                           (dataDir / "lloyd_abdala_riveiro2003_cynodonts.tnt").string())
                  .returnCode(),
              0);
    for (int c = 0; c < 28; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(cynodonts.matrix.characters[c].nonadditive, c == 5 || c == 15 || c == 24 ? 0 : 1);
    }

    // CRLF line ends; names beginning with digits.
    RecordingReader snails(Flavour::editor);
    ASSERT_EQ(readDataFile(snails.reader, snails.matrix,
                           (dataDir / "zhang_thersites_morpho_crlf.tnt").string())
                  .returnCode(),
              0);
    EXPECT_TRUE(snails.matrix.taxonNames[0].find('\r') == std::string::npos);
    EXPECT_EQ(snails.matrix.taxonNames[0], "3902 nova");
}

TEST(Example, MothsReadsInBothPrograms) {
    const std::string path = std::string(PROJECT_SOURCE_DIR) + "/examples/moths.ss";
    for (Flavour f : {Flavour::tree, Flavour::editor}) {
        SCOPED_TRACE(f == Flavour::tree ? "tree" : "editor");
        RecordingReader rr(f);
        // Settings and names reach the reader through each program's parser;
        // here the "{" lines go straight to the cnames reader.
        auto names = [&](std::string_view text) {
            while (!text.empty()) {
                const std::size_t end = text.find('\n');
                const std::string_view line = text.substr(0, end);
                if (line.starts_with('{') &&
                    readCnamesEntry(rr.reader, rr.matrix, line) != Error::none)
                    return 1;
                text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            }
            return 0;
        };
        rr.reader.hooks.runSettingsText = names;
        ASSERT_EQ(readDataFile(rr.reader, rr.matrix, path).returnCode(), 0)
            << rr.reader.lastMessage;
        const DataMatrix& m = rr.matrix;
        EXPECT_EQ(m.ntax, 10);
        EXPECT_EQ(m.nchar, 12);
        EXPECT_EQ(m.totalMissing, 2);
        EXPECT_EQ(m.characters[3].nonadditive, 1);
        EXPECT_EQ(m.characters[0].weight, 2);
        EXPECT_EQ(m.characters[8].deactivated, 1);
        EXPECT_EQ(m.primeOutgroup, 0);
        EXPECT_EQ(m.characters[11].name, "frenulum");
        EXPECT_EQ(m.characters[7].stateNames[2], "silk_and_hair");
        EXPECT_EQ(m.taxonNames[9], "Umbrosa velata");
        if (f == Flavour::tree) {
            EXPECT_EQ(rr.trees.size(), 1u);
            EXPECT_EQ(rr.settingsTexts.size(), 0u);  // the hook was replaced
        } else {
            EXPECT_EQ(m.commentBlocks.size(), 1u);
            // The tree program's setting in the block the file leaves open is
            // kept for writing back, not run.
            EXPECT_TRUE(rr.commands.empty());
            EXPECT_EQ(m.treeSettingsBlocks, std::vector<std::string>{"\nHHSCRN 10;\n"});
        }
    }
}

}  // namespace
}  // namespace core
