// Round trips of generated data files through both programs' saves, in
// process: each file is read by arbrix and by nuxa, saved by arbrix SAVE
// (answering the settings question either way) and by nuxa, and every save
// is read again by both. Whatever names, codes, trees and settings the
// first file gave a program, each save gives it too.
//
// The files vary as users' files do: Hennig86 and the later dialect, a
// cnames block before proc or none, names and settings in "$" blocks closed
// and left open, names in the editor's own part, taxon groups and
// deactivations, codes, outgroups, several trees, a title carrying a block,
// commands neither program reads (mxram, hold, hennig, and in the dialect
// piwe) before and after the matrix.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "arbrix/session/session.h"
#include "core/settings_writer.h"
#include "nuxa/edit/matrix_writer.h"
#include "nuxa/session/program.h"
#include "nuxa/session/saving.h"
#include "platform/input/key_script.h"
#include "platform/input/script_source.h"
#include "tests/e2e/run_program.h"

namespace {

namespace fs = std::filesystem;

// ---- generated files

struct Generated {
    std::string name;  // f.ss, f.tnt or f
    std::string text;
};

std::string word(std::mt19937& random, int letters) {
    std::string w;
    for (int k = 0; k < letters; ++k) w += static_cast<char>('a' + random() % 26);
    return w;
}

// A random rooted tree over all taxa, as tread text: pairs of subtrees
// joined until one is left.
std::string randomTree(std::mt19937& random, int ntax) {
    std::vector<std::string> parts;
    for (int t = 0; t < ntax; ++t) parts.push_back(std::to_string(t));
    while (parts.size() > 1) {
        const std::size_t a = random() % parts.size();
        std::string left = parts[a];
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(a));
        const std::size_t b = random() % parts.size();
        parts[b] = "(" + left + " " + parts[b] + ")";
    }
    return parts.front();
}

// "{N name states...;", or "{+ ..." for the character after the last one
// named (`last`, which it moves) while there is one.
std::string namesEntry(std::mt19937& random, int nchar, bool relative, int& last) {
    std::string entry;
    if (relative && last + 1 < nchar) {
        entry = "{+ ";
        ++last;
    } else {
        last = static_cast<int>(random() % nchar);
        entry = "{" + std::to_string(last) + " ";
    }
    entry += word(random, 3 + random() % 5);
    const int states = static_cast<int>(random() % 4);
    for (int k = 0; k < states; ++k) entry += " " + word(random, 2 + random() % 4);
    return entry + ";";
}

// The tree program's settings that change what is shown, with values in range.
std::string settingLine(std::mt19937& random) {
    struct Range {
        const char* key;
        int highest;
    };
    static constexpr Range ranges[] = {
        {"HHSCRN", 50 },
        {"HWSCRN", 200},
        {"HDSCRN", 100},
        {"NAKED",  1  },
        {"ALIGN",  1  },
        {"DICHOT", 1  },
        {"HOM",    1  },
        {"TAIL",   600},
        {"BWID",   300},
        {"TISCRN", 10 },
    };
    const Range& r = ranges[random() % std::size(ranges)];
    return std::string(r.key) + " " + std::to_string(random() % (r.highest + 1)) + ";";
}

Generated generate(std::uint32_t seed) {
    std::mt19937 random(seed);
    Generated g;
    const bool dialect = random() % 2 == 0;
    g.name = dialect ? (random() % 2 ? "f.tnt" : "f") : "f.ss";
    const int ntax = 4 + static_cast<int>(random() % 8);
    const int nchar = 2 + static_cast<int>(random() % 10);
    std::string& s = g.text;
    s = "xread\n'" + word(random, 6);
    if (random() % 4 == 0) s += " $" + settingLine(random) + "$";
    s += "'\n" + std::to_string(nchar) + " " + std::to_string(ntax) + "\n";
    for (int t = 0; t < ntax; ++t) {
        s += word(random, 3) + std::to_string(t) + (random() % 3 == 0 ? "_sp " : " ");
        for (int c = 0; c < nchar; ++c) s += "0123?-"[random() % 6];
        s += "\n";
    }
    s += ";\n";
    int lastNamed = -1;
    auto scope = [&] {
        const int first = static_cast<int>(random() % nchar);
        const int last = first + static_cast<int>(random() % (nchar - first));
        return last > first ? std::to_string(first) + "." + std::to_string(last)
                            : std::to_string(first);
    };
    if (random() % 2) s += "ccode - " + scope() + " ;\n";
    if (random() % 2) s += "ccode /" + std::to_string(2 + random() % 9) + " " + scope() + " ;\n";
    if (random() % 3 == 0) s += "ccode ] " + scope() + " ;\n";
    if (random() % 2) s += "outgroup /" + std::to_string(random() % ntax) + " ;\n";
    const int trees = static_cast<int>(random() % 4);
    for (int k = 0; k < trees; ++k)
        s += (k == 0 ? "tread " : " * ") + std::string(k == 0 && random() % 2 ? "'named' " : "") +
             randomTree(random, ntax);
    if (trees > 0) s += ";\n";
    // Commands neither program reads, drawn apart so the rest of each file
    // stays as it was drawn before they were.
    std::mt19937 other(seed ^ 0x5EEDu);
    if (other() % 3 == 0) s.insert(0, "mxram " + std::to_string(other() % 1000) + ";\n");
    if (other() % 3 == 0) s += "hold " + std::to_string(other() % 1000) + ";\n";
    if (other() % 4 == 0) s += "hennig;\n";
    if (dialect && other() % 3 == 0) s += "piwe=" + std::to_string(other() % 10) + ";\n";
    if (dialect && random() % 2) {
        s += "cnames\n";
        const int entries = 1 + static_cast<int>(random() % 3);
        for (int k = 0; k < entries; ++k) s += namesEntry(random, nchar, false, lastNamed) + "\n";
        s += ";\n";
    }
    s += "proc /;\n";
    if (random() % 2) s += "notes on " + word(random, 5) + "\n";
    // The editor's commands, then the tree program's blocks.
    if (random() % 2) {
        s += "#\n";
        if (random() % 2) s += "tt ] " + std::to_string(random() % ntax) + ";\n";
        if (random() % 2)
            s += "tt { " + word(random, 4) + " " + std::to_string(random() % ntax) + ";\n";
    }
    const int blocks = static_cast<int>(random() % 3);
    for (int b = 0; b < blocks; ++b) {
        s += "$\n";
        const int lines = 1 + static_cast<int>(random() % 3);
        for (int k = 0; k < lines; ++k)
            s += (random() % 3 == 0 ? namesEntry(random, nchar, random() % 2 == 0, lastNamed)
                                    : settingLine(random)) +
                 "\n";
        // The last block is sometimes left open, as the bundled example's is.
        if (b + 1 < blocks || random() % 2) s += "$\n";
    }
    return g;
}

// ---- what each program made of a file

// A tree as its groups: for each internal node, the taxa below it.
std::vector<std::string> cladesOf(const std::vector<int>& parent, int root, int ntax) {
    std::vector<std::string> below(static_cast<std::size_t>(root + 1), std::string(ntax, '0'));
    for (int t = 0; t < ntax; ++t) {
        for (int node = parent[static_cast<std::size_t>(t)]; node <= root;
             node = parent[static_cast<std::size_t>(node)]) {
            below[static_cast<std::size_t>(node)][static_cast<std::size_t>(t)] = '1';
            if (node == root) break;
        }
    }
    std::vector<std::string> clades(below.begin() + ntax, below.end());
    std::sort(clades.begin(), clades.end());
    return clades;
}

struct Held {
    int returnCode = -1;
    std::vector<std::string> taxa;
    std::vector<std::string> cells;
    std::vector<std::string> characters;  // codes, name and state names, as text
    std::vector<int> outgroup;
    int prime = -1;
    std::vector<std::vector<std::string>> trees;  // arbrix: each kept tree's groups
    std::string settings;                         // arbrix: every setting as written
    std::vector<std::string> taxonCodes;          // nuxa: deactivations and groups
    std::vector<std::string> treeBlocks;          // nuxa: the tree program's blocks
    std::string said;                             // arbrix: its console, for a failure
    std::vector<std::string> kept;                // the commands neither reads, as kept
};

// Field by field, so that a failure names what was lost.
void expectSame(const Held& got, const Held& want, const std::string& file) {
    SCOPED_TRACE("read again from " + file + ":\n" +
                 std::string(std::istreambuf_iterator<char>(std::ifstream(file).rdbuf()), {}));
    EXPECT_EQ(got.returnCode, want.returnCode);
    EXPECT_EQ(got.taxa, want.taxa);
    EXPECT_EQ(got.cells, want.cells);
    EXPECT_EQ(got.characters, want.characters);
    EXPECT_EQ(got.outgroup, want.outgroup);
    EXPECT_EQ(got.prime, want.prime);
    EXPECT_EQ(got.trees, want.trees);
    EXPECT_EQ(got.settings, want.settings);
    EXPECT_EQ(got.taxonCodes, want.taxonCodes);
    EXPECT_EQ(got.kept, want.kept);
}

std::string characterText(const core::CharacterInfo& info) {
    std::string text = std::to_string(info.weight) + (info.nonadditive ? " -" : " +") +
                       (info.deactivated ? " ]" : " [") + " " + info.name;
    for (const std::string& state : info.stateNames) text += " " + state;
    return text;
}

void common(const core::DataMatrix& m, Held& h) {
    for (int t = 0; t < m.ntax; ++t) {
        h.taxa.push_back(m.taxonNames[t]);
        h.outgroup.push_back(m.outgroup[t]);
    }
    for (int c = 0; c < m.nchar; ++c) h.characters.push_back(characterText(m.characters[c]));
    h.prime = m.primeOutgroup;
    for (const auto& kept : m.keptCommands) h.kept.push_back(kept.text);
}

std::FILE* answers(const std::string& text) {
    std::FILE* f = std::tmpfile();
    std::fputs(text.c_str(), f);
    std::rewind(f);
    return f;
}

// arbrix started on `file` as a batch run (questions answered from `input`);
// then, when `saveAs` is given, SAVE to it.
Held arbrixReads(const std::string& file, const std::string& saveAs = "",
                 const std::string& input = "") {
    Held h;
    arbrix::Session s;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(answers(input), std::fclose);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
    s.in = in.get();
    s.out = out.get();
    s.err = out.get();
    s.options.headless = true;
    s.workers.setOptions({1});
    s.options.batchFile = "questions from standard input";
    s.options.dataFile = file;
    s.options.dataFileGiven = true;
    if (!arbrix::startProgram(s)) {
        h.returnCode = s.ending.code;
        return h;
    }
    h.returnCode = 0;
    const core::DataMatrix& m = s.matrix;
    common(m, h);
    for (int t = 0; t < m.ntax; ++t) {
        std::string row;
        for (int c = 0; c < m.nchar; ++c) row += std::to_string(core::stateCell(m, t, c)) + ",";
        h.cells.push_back(row);
    }
    // The kept trees, and the one on the screen when it is none of them:
    // what a saved session holds.
    for (int k = 0; k < s.model.store.count; ++k) {
        const arbrix::StoredTree& kept = s.model.store.entries[static_cast<std::size_t>(k)];
        h.trees.push_back(cladesOf(kept.parent, kept.parent.back(), m.ntax));
    }
    const auto screen = cladesOf(s.model.tree.parent, s.model.tree.root, m.ntax);
    if (std::find(h.trees.begin(), h.trees.end(), screen) == h.trees.end())
        h.trees.push_back(screen);
    h.settings = core::settingsLines(s.settings, core::Flavour::tree);
    if (!saveAs.empty() && arbrix::dispatchCommand(s, "SAVE", saveAs) != 0) h.returnCode = -2;
    if (!saveAs.empty() && s.batchFailure != 0) h.returnCode = s.batchFailure;
    std::rewind(out.get());
    for (int c = std::fgetc(out.get()); c != EOF; c = std::fgetc(out.get()))
        h.said += static_cast<char>(c);
    return h;
}

std::unique_ptr<platform::InputSource> noKeys() {
    platform::KeyScript script;
    std::string error;
    (void)platform::parseKeyScript("", script, error);
    return std::make_unique<platform::ScriptSource>(std::move(script), nullptr);
}

// nuxa started on `file`, and saved as FILE eXit saves when `saveAs` is given.
Held nuxaReads(const std::string& file, const std::string& saveAs = "") {
    Held h;
    nuxa::Session s;
    const auto keys = noKeys();
    s.input.source = keys.get();
    nuxa::ProgramOptions o;
    o.headless = true;
    o.dataFile = file;
    o.dataFileGiven = true;
    if (!nuxa::start_program(s, o)) {
        h.returnCode = s.exitCode;
        return h;
    }
    h.returnCode = 0;
    const core::DataMatrix& m = s.matrix;
    common(m, h);
    for (int t = 0; t < m.ntax; ++t) {
        h.cells.push_back(m.codes[t].substr(0, static_cast<std::size_t>(m.nchar)));
        h.taxonCodes.push_back(m.taxonDeactivated[t] ? "]" : "[");
    }
    for (const core::TaxonGroup& g : m.groups) {
        std::string members;
        for (int t = 0; t < m.ntax; ++t)
            if (g.members[static_cast<std::size_t>(t)]) members += " " + std::to_string(t);
        if (g.inUse && !members.empty()) h.taxonCodes.push_back("{ " + g.name + members);
    }
    h.treeBlocks = m.treeSettingsBlocks;
    if (!saveAs.empty() &&
        nuxa::save_matrix(s, saveAs, nuxa::formExitSave) != nuxa::SaveResult::saved)
        h.returnCode = -2;
    return h;
}

// The blocks the editor keeps, without the white space that only lays
// them out (a block left open is written back closed).
std::vector<std::string> trimmedBlocks(std::vector<std::string> blocks) {
    for (std::string& b : blocks) {
        b.erase(0, b.find_first_not_of(" \n"));
        b.erase(b.find_last_not_of(" \n") + 1);
    }
    std::erase(blocks, std::string());
    return blocks;
}

TEST(RoundTrip, FiveHundredFilesKeepEveryNameCodeTreeAndSettingThroughBothSaves) {
    e2e::TempFolder dir;
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path);
    int withNamesBeforeProc = 0, withOpenBlocks = 0, withTrees = 0, withKept = 0;
    for (std::uint32_t seed = 0; seed < 500; ++seed) {
        const Generated g = generate(seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + g.name + ":\n" + g.text);
        withNamesBeforeProc += g.text.find("cnames") != std::string::npos;
        withTrees += g.text.find("tread") != std::string::npos;
        withKept += g.text.find("hold") != std::string::npos;
        withOpenBlocks += std::count(g.text.begin(), g.text.end(), '$') % 2 != 0;
        for (const auto& entry : fs::directory_iterator(dir.path)) fs::remove(entry.path());
        const std::string extension = fs::path(g.name).extension().string();
        const std::string arbrixSave = "a" + extension, nuxaSave = "n" + extension;
        std::ofstream(g.name) << g.text;

        // Either answer to "NOW SAVE CURRENT ARBRIX ENV. IN FILE?".
        const Held first = arbrixReads(g.name, arbrixSave, seed % 2 ? "y\n" : "n\n");
        ASSERT_EQ(first.returnCode, 0) << first.said;
        const Held edited = nuxaReads(g.name, nuxaSave);
        ASSERT_EQ(edited.returnCode, 0);

        expectSame(arbrixReads(arbrixSave), first, arbrixSave);
        expectSame(arbrixReads(nuxaSave), first, nuxaSave);
        const Held editedAgain = nuxaReads(nuxaSave);
        expectSame(editedAgain, edited, nuxaSave);
        EXPECT_EQ(trimmedBlocks(editedAgain.treeBlocks), trimmedBlocks(edited.treeBlocks));
        // nuxa reading what arbrix saved: the same names and codes (its own
        // part, the groups, is no part of an arbrix session).
        Held fromArbrix = nuxaReads(arbrixSave);
        ASSERT_EQ(fromArbrix.returnCode, 0);
        EXPECT_EQ(fromArbrix.taxa, edited.taxa);
        EXPECT_EQ(fromArbrix.characters, edited.characters);
        EXPECT_EQ(fromArbrix.kept, edited.kept);
        if (testing::Test::HasFailure()) break;
    }
    fs::current_path(previous);
    // The mix the files were meant to have.
    EXPECT_GT(withNamesBeforeProc, 80);
    EXPECT_GT(withOpenBlocks, 80);
    EXPECT_GT(withTrees, 250);
    EXPECT_GT(withKept, 120);
}

}  // namespace
