// Lengths on published matrices and trees. Their sources give optimal
// (Fitch/Sankoff) lengths; the neighbourhood method's assignment reaches the
// optimum where the characters are binary or the local choice is the global
// one, and otherwise can only be longer. So these tests check: the bounds
// (M, G) exactly, binary characters exactly against an independent Fitch
// count, and the whole length exactly where the method is optimal on the
// given tree, never below the optimum elsewhere.

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "arbrix/tree/tree_model.h"
#include "core/reader/reader.h"
#include "tests/shared_data.h"

namespace arbrix {
namespace {

namespace fs = std::filesystem;
const fs::path dataDir{SHARED_DATA_DIR};

struct Session {
    core::DataMatrix m;
    TreeModel model;
    core::Reader reader;

    Session() {
        reader.flavour = core::Flavour::tree;
        m.form = core::CellForm::stateSets;
        reader.hooks.matrixSized = [this](core::DataMatrix& matrix) {
            return allocateTreeArrays(model, matrix, 100);
        };
        reader.hooks.storeTree = [this](const std::vector<int>& tokens, std::string_view name) {
            return storeParsedTree(model, m, tokens, name);
        };
        reader.hooks.codesChanged = [this] { refreshBounds(model, m); };
        reader.hooks.runSettingsText = [](std::string_view) { return 0; };
        reader.hooks.runCommand = [](std::string_view) { return 0; };
    }
    int read(const fs::path& file) {
        const core::ReadOutcome out = core::readDataFile(reader, m, file.string());
        refreshBounds(model, m);
        return core::code(out.error);
    }
};

// Tokens of a tread text of numbers and parentheses.
std::vector<int> tokensOf(std::string_view text) {
    std::vector<int> tokens;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '(') {
            tokens.push_back(core::openGroupToken);
            ++i;
        } else if (text[i] == ')') {
            tokens.push_back(core::closeGroupToken);
            ++i;
        } else if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            int n = 0;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                n = n * 10 + (text[i++] - '0');
            }
            tokens.push_back(n);
        } else {
            ++i;
        }
    }
    return tokens;
}

// Fitch's count for one character with sets as uncertainty, polytomies hard
// (the smallest-changes rule over a node's children), test-local.
int fitchSteps(const Tree& t, const core::NodeStates& ns, int c) {
    std::vector<core::StateSet> sets(static_cast<std::size_t>(t.root) + 1);
    int steps = 0;
    for (int j = 0; j <= t.root; ++j) {
        if (j < t.ntax) {
            sets[j] = ns.at(j, c);
            continue;
        }
        // For each state: the number of children that lack it; keep the best.
        int best = INT_MAX;
        core::StateSet chosen = 0;
        for (int s = 0; s < 16; ++s) {
            int lacking = 0;
            for (int i = 0; i < t.childCount[j]; ++i) {
                if (!(sets[childAt(t, j, i)] & (1u << s))) ++lacking;
            }
            if (lacking < best) {
                best = lacking;
                chosen = static_cast<core::StateSet>(1u << s);
            } else if (lacking == best) {
                chosen |= static_cast<core::StateSet>(1u << s);
            }
        }
        sets[j] = chosen;
        steps += best;
    }
    return steps;
}

TEST(RealData, TheropodCranialUnderEitherAdditivity) {
    const fs::path file = dataDir / "mounce2014_allain2012_theropods_cranial.tnt";
    if (!test_data::sharedDataHere(file)) GTEST_SKIP() << "no shared data folder";
    // Read as its name says (.tnt: nonadditive), the published figures L 183,
    // M 91, G 372; with every character additive (the Hennig86 default, by
    // override) L 206 and G 418 (from CI 0.441748 and RI 0.648318).
    struct Case {
        core::ReadChoice nonadditive;
        int length, bush;
    };
    for (const Case c : {
             Case{core::ReadChoice::byName, 183, 372},
             Case{core::ReadChoice::off,    206, 418}
    }) {
        SCOPED_TRACE(c.length);
        Session s;
        s.reader.nonadditiveChoice = c.nonadditive;
        ASSERT_EQ(s.read(file), 0);
        ASSERT_EQ(s.m.ntax, 23);
        ASSERT_EQ(buildTreeFromTokens(
                      s.model.tree, s.m.ntax,
                      tokensOf("(0 (1 ((5 (4 (2 3))) ((6 7) (((8 (16 (15 (20 (18 (17 19)))))) "
                               "(21 22)) ((9 (13 (12 14))) (10 11)))))))")),
                  core::Error::none);
        relayout(s.model, s.m);
        EXPECT_EQ(s.model.score.minimumTotal, 91);
        EXPECT_EQ(s.model.score.bushTotal, c.bush);
        for (int ch = 0; ch < s.m.nchar; ++ch) {
            if (s.m.characters[ch].highestState > 1) continue;
            EXPECT_EQ(s.model.fit.steps[ch], fitchSteps(s.model.tree, s.m.nodeStates, ch)) << ch;
        }
        EXPECT_EQ(s.model.score.length, c.length);
    }
}

TEST(RealData, LandSnailsBinaryOnATreeOfPolytomies) {
    const fs::path matrix = dataDir / "zhang_thersites_morpho_crlf.tnt";
    const fs::path tree = dataDir / "zhang_thersites_ew_tree.tnt";
    if (!test_data::sharedDataHere(matrix) || !test_data::sharedDataHere(tree))
        GTEST_SKIP() << "no shared data folder";
    Session s;
    ASSERT_EQ(s.read(matrix), 0);
    s.reader.running = true;  // as the READ command reads a further file
    ASSERT_EQ(s.read(tree), 0);
    ASSERT_EQ(s.model.store.count, 1);
    relayout(s.model, s.m);
    EXPECT_EQ(s.model.score.minimumTotal, 5);
    EXPECT_EQ(s.model.score.bushTotal, 60);
    for (int c = 0; c < s.m.nchar; ++c) {
        EXPECT_EQ(s.model.fit.steps[c], fitchSteps(s.model.tree, s.m.nodeStates, c)) << c;
    }
    EXPECT_EQ(s.model.score.length, 23);
}

}  // namespace
}  // namespace arbrix
