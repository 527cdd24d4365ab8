// Exact lengths on published matrices and trees against the figures their
// sources give (Sankoff counts, polymorphism as uncertainty, polytomies hard).

#include <gtest/gtest.h>

#include <filesystem>

#include "arbrix/tree/exact_length.h"
#include "arbrix/tree/tree_model.h"
#include "core/reader/reader.h"
#include "tests/shared_data.h"

namespace arbrix {
namespace {

namespace fs = std::filesystem;

// One matrix file with a tree for it and the totals expected when that tree is scored twice, first
// with all characters nonadditive, then with all additive.
struct Published {
    const char* file;
    const char* tree;    // tread text, taxa numbered as in the matrix
    int nonadditive[3];  // L, M, G with every character nonadditive
    int additiveLength;  // L with every character additive (0: not given)
};

// Turns tread text into the reader's tokens: "(10 11)" becomes open, 10, 11, close. Digits are
// gathered greedily, so neighbouring taxa need a space between them, and anything that is neither
// digit nor bracket merely separates. Each branch moves i forward, which ends the loop.
std::vector<int> tokensOf(std::string_view text) {
    std::vector<int> tokens;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '(' || text[i] == ')') {
            tokens.push_back(text[i] == '(' ? core::openGroupToken : core::closeGroupToken);
            ++i;
        } else if (text[i] >= '0' && text[i] <= '9') {
            int n = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9')
                n = n * 10 + (text[i++] - '0');
            tokens.push_back(n);
        } else {
            ++i;
        }
    }
    return tokens;
}

TEST(ExactLengthRealData, PublishedTreesScoreAsTheirSourcesGive) {
    // clang-format off
    const std::vector<Published> cases = {
        {"mounce2014_allain2012_theropods_cranial.tnt",
         "(0 (1 ((5 (4 (2 3))) ((6 7) (((8 (16 (15 (20 (18 (17 19)))))) (21 22)) "
         "((9 (13 (12 14))) (10 11)))))))",
         {183, 91, 372}, 206},
        {"mounce2014_tsuji_pareiasaurs_interleaved.tnt",
         "(0 (1 (3 (2 (4 (6 ((5 7) (8 (20 ((9 15) (((10 (11 12)) (14 (13 16))) (17 (18 19)))))))))))))",
         {193, 145, 468}, 196},
        {"mounce2014_brochu2010_crocodylids_interleaved.tnt",
         "(0 (2 (1 (23 (22 (21 (((3 ((4 ((6 7) (10 14))) (8 (9 (11 (13 (5 12))))))) (17 (15 16))) "
         "(18 (19 20)))))))))",
         {167, 91, 380}, 178},
    };
    // clang-format on
    for (const Published& p : cases) {
        const fs::path file = fs::path(SHARED_DATA_DIR) / p.file;
        // The skip leaves the whole test, not just this case, at the first file that is missing.
        if (!test_data::sharedDataHere(file)) GTEST_SKIP() << "no shared data folder";
        core::DataMatrix m;
        TreeModel model;
        core::Reader reader;
        reader.flavour = core::Flavour::tree;
        // The tree arrays depend on the matrix's size, which is known only during the read, so the
        // reader calls back to have them allocated.
        reader.hooks.matrixSized = [&](core::DataMatrix& matrix) {
            return allocateTreeArrays(model, matrix, 10);
        };
        // Settings and commands in the file are accepted and ignored, so they cannot alter the
        // tree or the codes tested here.
        reader.hooks.runSettingsText = [](std::string_view) { return 0; };
        reader.hooks.runCommand = [](std::string_view) { return 0; };
        const core::ReadOutcome out = core::readDataFile(reader, m, file.string());
        ASSERT_EQ(out.error, core::Error::none) << p.file;
        ASSERT_EQ(buildTreeFromTokens(model.tree, m.ntax, tokensOf(p.tree)), core::Error::none);
        rebuildChildren(model.tree);
        // Overrides whatever additivity the file gave, so that the first three figures are counted
        // on one footing.
        for (int c = 0; c < m.nchar; ++c) m.characters[c].nonadditive = 1;
        ExactFit fit;
        computeExactFit(model.tree, m, fit);
        // length is unweighted while the two totals below carry the weights, so the three belong
        // together only when the active characters have weight 1.
        EXPECT_EQ(fit.length, p.nonadditive[0]) << p.file;
        EXPECT_EQ(fit.minimumTotal, p.nonadditive[1]) << p.file;
        EXPECT_EQ(fit.bushTotal, p.nonadditive[2]) << p.file;
        for (int c = 0; c < m.nchar; ++c) m.characters[c].nonadditive = 0;
        // The same fit is reused: computeExactFit sets its totals to zero first. The tree is
        // unchanged, so the length can only grow or stay, as an additive change costs at least one
        // step: 183 becomes 206 in the first case.
        computeExactFit(model.tree, m, fit);
        EXPECT_EQ(fit.length, p.additiveLength) << p.file;
    }
}

// The search matrices are NEXUS files whose trees blocks carry the trees
// the source ships; the best of them has the shortest length known, read as
// the source reads it (every character nonadditive, the file's default; "-"
// as missing).
TEST(ExactLengthRealData, TheBestShippedTreeOfEachNexusMatrixHasTheShortestLengthKnown) {
    const fs::path searchDir = fs::path(SHARED_DATA_DIR) / ".." / "search";
    // The sizes are checked before any scoring, so a different matrix under the same name fails
    // there and not as a puzzling length.
    const struct {
        const char* file;
        int ntax, nchar, shortest;
    } cases[] = {
        {"Wortley2006.nex", 37, 105, 479},
        {"Eklund2004.nex",  54, 131, 440}
    };
    for (const auto& c : cases) {
        const fs::path file = searchDir / c.file;
        if (!fs::exists(file)) GTEST_SKIP() << "no shared data folder";
        core::DataMatrix m;
        TreeModel model;
        core::Reader reader;
        reader.flavour = core::Flavour::tree;
        reader.hooks.matrixSized = [&](core::DataMatrix& matrix) {
            return allocateTreeArrays(model, matrix, 200);
        };
        // Each tree the file carries goes into the model's store. The hook holds model and m by
        // reference, so both must outlive the read.
        reader.hooks.storeTree = [&](const std::vector<int>& tokens, std::string_view name) {
            return storeParsedTree(model, m, tokens, name);
        };
        const core::ReadOutcome out = core::readDataFile(reader, m, file.string());
        ASSERT_EQ(out.returnCode(), 0) << c.file << reader.lastLocation;
        ASSERT_EQ(m.ntax, c.ntax);
        ASSERT_EQ(m.nchar, c.nchar);
        // With a single tree, picking the best would test nothing.
        ASSERT_GT(model.store.count, 1) << c.file;
        // The codes are checked here, not set as in the test above, because the expected lengths
        // rest on the file's own default.
        for (int k = 0; k < m.nchar; ++k) EXPECT_EQ(m.characters[k].nonadditive, 1);
        // Lengths are not negative, so -1 marks that no tree has been scored yet and the first one
        // is taken whatever its length.
        long best = -1;
        for (int k = 0; k < model.store.count; ++k) {
            // Recalling puts kept tree k into model.tree; the child lists are then rebuilt to
            // agree with its parents.
            ASSERT_TRUE(recallTree(model.store, model.tree, k));
            rebuildChildren(model.tree);
            ExactFit fit;
            // No cache is passed, so the matrix is packed anew for each tree.
            computeExactFit(model.tree, m, fit);
            if (best < 0 || fit.length < best) best = fit.length;
        }
        EXPECT_EQ(best, c.shortest) << c.file;
    }
}

}  // namespace
}  // namespace arbrix
