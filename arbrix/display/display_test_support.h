#pragma once
// Test fixtures: a matrix and its tree read from an inline data file, laid
// out as the program lays them out.

#include <gtest/gtest.h>

#include <string_view>

#include "arbrix/display/layout.h"
#include "arbrix/tree/tree_model.h"
#include "core/command_parser.h"
#include "core/data_matrix.h"
#include "core/reader/reader.h"
#include "core/settings.h"

namespace arbrix::testing {

struct Fixture {
    core::DataMatrix matrix;
    TreeModel model;
    core::Settings settings;
    TreeLayout layout;
    core::Reader reader;
};

// Reads the text, makes the pectinate tree when it holds none, computes the
// bounds and lays the tree out with the given BALANCE.
inline void readFixture(Fixture& f, std::string_view text, bool balance = true) {
    core::resetSettings(f.settings, core::Flavour::tree);
    core::Reader& r = f.reader;
    r.flavour = core::Flavour::tree;
    // "$" blocks: settings and character names only.
    core::CommandHooks commands;
    commands.dispatch = [&](std::string_view key, std::string_view value) {
        core::PreparedCommand c;
        if (core::prepareCommand(key, value, c))
            (void)core::applySetting(f.settings, core::Flavour::tree, c.key, c.value);
        return 0;
    };
    commands.cnamesEntry = [&](std::string_view entry) {
        (void)core::readCnamesEntry(r, f.matrix, entry);
    };
    r.hooks.runSettingsText = [&](std::string_view block) {
        return core::parseSettingsText(block, commands).result;
    };
    bool treeRead = false;
    r.hooks.matrixSized = [&](core::DataMatrix& m) { return allocateTreeArrays(f.model, m, 100); };
    r.hooks.storeTree = [&](const std::vector<int>& tokens, std::string_view name) {
        treeRead = true;
        return storeParsedTree(f.model, f.matrix, tokens, name);
    };
    const core::ReadOutcome outcome = core::readDataText(r, f.matrix, text);
    ASSERT_EQ(outcome.returnCode(), 0) << r.lastMessage;
    if (!treeRead) {
        ASSERT_TRUE(makePectinate(f.model.tree));
    }
    refreshBounds(f.model, f.matrix);
    layoutTree(f.model, f.matrix, balance);
}

// Four taxa on (0 (1 (2 3))): node 6 = (0 5), node 5 = (1 4), node 4 = (2 3).
// Character 0 goes 0 > 2 on the branch to node 5 and reverses 2 > 1 to taxon
// 3; character 1 goes 0 > 1 to node 5 and back to 0 (the root's state, so a
// second origin) to taxon 2; character 2 arises twice, to taxa 0 and 3.
constexpr std::string_view fourTaxa =
    "xread\n'four'\n3 4\n"
    "A 001\nB 210\nC 200\nD 111\n;\n"
    "tread (0 (1 (2 3)));\n"
    "proc /;\n";

}  // namespace arbrix::testing
