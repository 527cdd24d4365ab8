#pragma once
// Test fixture of the reports: a small matrix and tree built from inline
// text, and report hooks that collect the screen, the messages and the bells
// and answer questions from a script.

#include <stdlib.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "arbrix/reports/report_context.h"
#include "arbrix/reports/report_io.h"
#include "core/reader/reader.h"
#include "core/settings.h"

namespace arbrix::testing {

// Tokens of a tread text: "(" ")" and taxon numbers.
inline std::vector<int> treeTokens(std::string_view text) {
    std::vector<int> tokens;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '(') {
            tokens.push_back(core::openGroupToken);
        } else if (ch == ')') {
            tokens.push_back(core::closeGroupToken);
        } else if (ch >= '0' && ch <= '9') {
            int n = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9')
                n = n * 10 + (text[i++] - '0');
            --i;
            tokens.push_back(n);
        }
    }
    return tokens;
}

// A folder of its own under TMPDIR, removed with everything in it.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "reports.XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string file(std::string_view name) const { return (path / name).string(); }
};

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeWholeFile(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A rooted tree as the taxa below each of its internal nodes, sorted, so
// that two trees compare equal whatever numbers their internal nodes carry:
// tread text numbers groups in the order they open, which need not be the
// order the writer meets them in.
inline std::vector<std::vector<int>> topology(const Tree& t) {
    std::vector<std::vector<int>> groups(static_cast<std::size_t>(t.root + 1));
    for (int j = 0; j < t.ntax; ++j) {
        for (int a = t.parent[static_cast<std::size_t>(j)]; a <= t.root;
             a = t.parent[static_cast<std::size_t>(a)]) {
            groups[static_cast<std::size_t>(a)].push_back(j);
        }
    }
    groups.erase(groups.begin(), groups.begin() + t.ntax);
    std::sort(groups.begin(), groups.end());
    return groups;
}

struct ReportFixture {
    core::DataMatrix m;
    TreeModel model;
    core::Settings settings;
    int currentCharacter = 0;
    std::string dataFileName = "data.ss";
    std::string startDate = "12/22/26";
    std::string tail;
    std::vector<std::string> editedNames;

    std::string screen;
    std::vector<std::string> messages;
    std::deque<std::string> answers;  // readLine answers; "" once used up
    int lineReads = 0;
    int keyReads = 0;
    int bells = 0;
    int clears = 0;
    int recalls = 0;
    bool up = true;
    ReportIo io;

    // Rows are one character per cell: a digit, "?" for missing, or a
    // bracketed group "[12]" for a polymorphic cell. Trees are tread texts,
    // each kept in the store; with none the tree is the comb.
    using Rows = std::vector<std::string>;
    ReportFixture(std::vector<std::string> names, Rows rows, std::vector<std::string> trees) {
        core::resetSettings(settings, core::Flavour::tree);
        const int ntax = static_cast<int>(names.size());
        const int nchar = rows.empty() ? 0 : cellCount(rows.front());
        if (core::allocateMatrix(m, core::CellForm::stateSets, ntax, nchar) != core::Error::none) {
            return;
        }
        for (int j = 0; j < ntax; ++j) {
            core::setTaxonName(m, j, names[static_cast<std::size_t>(j)]);
            m.longestNameLength = std::max(
                m.longestNameLength, static_cast<int>(names[static_cast<std::size_t>(j)].size()));
            setRow(j, rows[static_cast<std::size_t>(j)]);
        }
        m.matrixRead = true;
        if (allocateTreeArrays(model, m, 100) != core::Error::none) return;
        refreshBounds(model, m);
        for (const std::string& t : trees) {
            if (storeParsedTree(model, m, treeTokens(t), "tree") != core::Error::none) return;
        }
        if (trees.empty()) {
            makePectinate(model.tree);
            relayout(model, m);
        }
        wireHooks();
    }

    // The hooks point into the fixture, so it stays where it was made.
    ReportFixture(const ReportFixture&) = delete;
    ReportFixture& operator=(const ReportFixture&) = delete;

    ReportContext rc() {
        return ReportContext{m,         model, settings,   currentCharacter, dataFileName,
                             startDate, tail,  editedNames};
    }

    // Codes changed by a test: bounds, totals and the assignment again.
    void recompute() {
        refreshBounds(model, m);
        relayout(model, m);
    }

private:
    static int cellCount(std::string_view row) {
        int n = 0;
        for (std::size_t i = 0; i < row.size(); ++i, ++n) {
            if (row[i] == '[') i = row.find(']', i);
        }
        return n;
    }

    void setRow(int j, std::string_view row) {
        int c = 0;
        for (std::size_t i = 0; i < row.size(); ++i, ++c) {
            core::StateSet s = 0;
            if (row[i] == '?') {
                s = core::missingSet;
                ++m.totalMissing;
                ++m.characters[static_cast<std::size_t>(c)].missingCount;
            } else if (row[i] == '[') {
                for (++i; row[i] != ']'; ++i)
                    s |= core::stateBit[static_cast<std::size_t>(row[i] - '0')];
            } else {
                s = core::stateBit[static_cast<std::size_t>(row[i] - '0')];
            }
            if (!core::isMissing(s)) {
                core::CharacterInfo& info = m.characters[static_cast<std::size_t>(c)];
                info.highestState = std::max(info.highestState, core::highestState(s));
            }
            core::setStateCell(m, j, c, s);
        }
    }

    void wireHooks() {
        io.print = [this](std::string_view text) { screen += text; };
        io.readLine = [this] {
            ++lineReads;
            if (answers.empty()) return std::string();
            std::string a = answers.front();
            answers.pop_front();
            return a;
        };
        io.readKey = [this] {
            ++keyReads;
            return 13;
        };
        io.showMessage = [this](std::string_view text) { messages.emplace_back(text); };
        io.bell = [this] { ++bells; };
        io.clearText = [this] { ++clears; };
        io.arrangeChildren = [this](Tree&) { ++recalls; };
        io.screenUp = [this] { return up; };
    }
};

}  // namespace arbrix::testing
