// NEXUS files as both programs write them: read back the same (from a
// NEXUS file and from a Hennig86 one), and read by other programs where R
// and its phylogenetics packages are installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/newick_trees.h"
#include "core/nexus_writer.h"
#include "core/reader/reader.h"
#include "core/reader/reader_test_support.h"

namespace core {
namespace {

// Everything a round trip must keep, in a form that compares.
struct Kept {
    // One string per item, so a mismatch prints the taxon, character or set it concerns. A set or
    // group entry is its name and a string of 0s and 1s, one per character or taxon.
    std::vector<std::string> names, rows, characterNames, stateNames, sets, groups, trees;
    std::string nonadditive, weights, deactivated, outgroup;
    // Kept apart from `outgroup`, whose digits stand in taxon order: "4 2" and "2 4" both give
    // 01010 for five taxa, and only this index tells which taxon came first.
    int prime = 0;
};

// `a` is the matrix read again, `b` the first one. The checks are EXPECT, not ASSERT, so one run
// shows every field that differs, each with the written file beside it.
void expectSame(const Kept& a, const Kept& b, const std::string& written) {
    EXPECT_EQ(a.names, b.names) << written;
    EXPECT_EQ(a.rows, b.rows) << written;
    EXPECT_EQ(a.characterNames, b.characterNames) << written;
    EXPECT_EQ(a.stateNames, b.stateNames) << written;
    EXPECT_EQ(a.sets, b.sets) << written;
    EXPECT_EQ(a.groups, b.groups) << written;
    EXPECT_EQ(a.trees, b.trees) << written;
    EXPECT_EQ(a.nonadditive, b.nonadditive) << written;
    EXPECT_EQ(a.weights, b.weights) << written;
    EXPECT_EQ(a.deactivated, b.deactivated) << written;
    EXPECT_EQ(a.outgroup, b.outgroup) << written;
    EXPECT_EQ(a.prime, b.prime) << written;
}

// A row with each set of states written one way: "[12]" for "{21}".
std::string sameSets(const DataMatrix& m, int t) {
    std::string row;
    for (int c = 0; c < m.nchar; ++c) {
        std::string cell = cellText(m, t, c);
        // A cell longer than one character is a bracketed set. Only what lies between the brackets
        // is sorted, and both kinds of bracket become square, so {01} and (01) compare equal here.
        if (cell.size() > 1) {
            std::sort(cell.begin() + 1, cell.end() - 1);
            cell.front() = '[';
            cell.back() = ']';
        }
        row += cell;
    }
    return row;
}

Kept keptOf(const RecordingReader& rr) {
    const DataMatrix& m = rr.matrix;
    Kept k;
    for (int t = 0; t < m.ntax; ++t) {
        // The whole name, not one cut to the programs' limit, so that a name cut short by the
        // round trip shows as a difference.
        k.names.push_back(wholeTaxonName(m, t));
        k.rows.push_back(sameSets(m, t));
        k.outgroup += static_cast<char>('0' + m.outgroup[t]);
    }
    k.prime = m.primeOutgroup;
    for (int c = 0; c < m.nchar; ++c) {
        const CharacterInfo& info = m.characters[c];
        k.nonadditive += static_cast<char>('0' + info.nonadditive);
        // The space keeps weights of several digits apart: 1 and 12 would otherwise read the same
        // as 11 and 2.
        k.weights += std::to_string(info.weight) + " ";
        k.deactivated += static_cast<char>('0' + info.deactivated);
        k.characterNames.push_back(info.name);
        std::string states;
        // The bar follows empty names too, so a name keeps its state number: character 4 of the
        // NEXUS sample, with "_" for state 0, begins "|present|".
        for (const std::string& s : info.stateNames) states += s + "|";
        k.stateNames.push_back(states);
    }
    for (std::size_t s = 0; s < m.characterSets.size(); ++s) {
        // The partition is part of the entry, so a set that moves into another partition, or out
        // of one, is a difference even with the same name and characters.
        std::string text = m.characterSets[s].partition + ":" + m.characterSets[s].name + ":";
        for (int c = 0; c < m.nchar; ++c)
            text += inCharacterSet(m, c, static_cast<int>(s)) ? '1' : '0';
        k.sets.push_back(text);
    }
    for (const TaxonGroup& g : m.groups) {
        std::string text = g.name + ":";
        for (int t = 0; t < m.ntax; ++t) text += static_cast<char>('0' + g.members[t]);
        k.groups.push_back(text);
    }
    // Trees come either as parsed tokens or as tread text kept unparsed, depending on the reader.
    // Both are turned into Newick numbered from 1, so they can be compared after a round trip.
    for (const auto& tokens : rr.trees) k.trees.push_back(newickOfTokens(tokens));
    for (const std::string& section : m.treadSections)
        for (const NexusTree& t : treesOfTreadSection(section))
            k.trees.push_back(t.name + t.newick);
    return k;
}

// The trees as the writer takes them.
std::vector<NexusTree> treesOf(const RecordingReader& rr) {
    std::vector<NexusTree> trees;
    // `treeNames` runs parallel to `trees`, so both must have been filled together. Parsed trees
    // go before kept sections, the same order as in keptOf.
    for (std::size_t k = 0; k < rr.trees.size(); ++k)
        trees.push_back({rr.treeNames[k], newickOfTokens(rr.trees[k])});
    for (const std::string& section : rr.matrix.treadSections)
        for (NexusTree& t : treesOfTreadSection(section)) trees.push_back(std::move(t));
    return trees;
}

// Picked for the awkward cases: a name with a doubled quote, one of 58 characters, states above 9,
// both kinds of state set, an unnamed state, and an outgroup listed out of order. "4 2" must give
// members 01010 with the fourth taxon, index 3, as the prime one.
const std::string nexusSample =
    "#NEXUS\n[a sample of what a file holds]\nBEGIN TAXA; DIMENSIONS NTAX=5;\n"
    " TAXLABELS 'Homo sapiens' Pan 'O''Brien''s ape' Gorilla_gorilla "
    "Pongo_with_a_name_much_longer_than_the_programs_keep_whole;\nEND;\n"
    "BEGIN CHARACTERS; DIMENSIONS NCHAR=7; FORMAT SYMBOLS=\"0123456789AB\" GAP=- MISSING=?;\n"
    " CHARSTATELABELS 1 'skull shape' / round oval, 3 teeth, 4 / _ present;\n"
    " MATRIX\n 'Homo sapiens' 01{01}(12)-?B\n Pan 1100000\n 'O''Brien''s ape' 2222?-A\n"
    " Gorilla_gorilla 0000000\n Pongo_with_a_name_much_longer_than_the_programs_keep_whole 1{2A}10101\n ;\n"
    " TITLE 'Apes, as a test';\nEND;\n"
    "BEGIN ASSUMPTIONS; TYPESET * UNTITLED = ord: 1 2, unord: 3-7; WTSET * W = 3: 2, 7: 5-6;"
    " EXSET * X = 7; END;\n"
    "BEGIN SETS; CHARSET head = 1-3; CHARPARTITION regions = a: 1-4, b: 5-7;\n"
    " TAXSET outgroup = 4 2; TAXSET great_apes = 2-5; END;\n"
    "BEGIN TREES; TREE best = (((1,2),3),(4,5)); TREE 'second one' = ((1,(2,3)),(4,5)); END;\n";

// A matrix of the later dialect with what it can hold.
const std::string dialectSample =
    "nstates num 12;\nxread\n'Moths of the dialect'\n6 4\n"
    "Alpha 01[01]2B?\nBeta_two 1100A0\nGamma 22{12}200\nDelta 000001\n;\n"
    "cc - 2.5; cc /4 1; cc ] 5;\noutgroup /3 1;\nblocks 0 3;\nxgroup =0 (front) 0.2 =1 3.5;\n"
    "tread 'only' ((0 1)(2 3));\nproc /;\n";

TEST(NexusWriter, ANexusFileReadsBackTheSame) {
    // Both flavours are run because they may hold the same trees differently, the editor keeping
    // tread sections as text. SCOPED_TRACE puts the flavour in any failure message.
    for (Flavour f : {Flavour::tree, Flavour::editor}) {
        SCOPED_TRACE(f == Flavour::tree ? "tree" : "editor");
        RecordingReader first(f);
        ASSERT_EQ(first.readAs(nexusSample, "apes.nex").returnCode(), 0)
            << first.reader.lastLocation;
        // With empty options every taxon is written.
        const std::string written = nexusText(first.matrix, treesOf(first), {});
        RecordingReader again(f);
        ASSERT_EQ(again.readAs(written, "again.nex").returnCode(), 0)
            << again.reader.lastLocation << "\n"
            << written;
        expectSame(keptOf(again), keptOf(first), written);
        // Fixed values from the sample, because expectSame only compares two readings and would
        // pass if both had lost the same thing.
        EXPECT_EQ(again.matrix.characters[0].stateNames[1], "oval");
        EXPECT_EQ(again.matrix.characters[3].stateNames[0], "");
        EXPECT_EQ(wholeTaxonName(again.matrix, 4).size(), 58u);
        // Written again, the file is the same text.
        EXPECT_EQ(nexusText(again.matrix, treesOf(again), {}), written);
        // Guards against two empty lists of trees comparing equal. Either store will do, as the
        // flavours may fill different ones.
        EXPECT_EQ(again.trees.size() + again.matrix.treadSections.size() > 0, true);
    }
}

TEST(NexusWriter, AHennig86FileWrittenAsNexusReadsBackTheSame) {
    for (Flavour f : {Flavour::tree, Flavour::editor}) {
        SCOPED_TRACE(f == Flavour::tree ? "tree" : "editor");
        RecordingReader first(f);
        // The name matters: by rulesFor, ".tnt" turns on both the later dialect and nonadditive
        // characters. The second reading is named ".nex", which does not turn on the latter, so
        // the types have to come from the written text.
        ASSERT_EQ(first.readAs(dialectSample, "moths.tnt").returnCode(), 0)
            << first.reader.lastLocation;
        // Two sets from `blocks 0 3` and two from the xgroup command. Stopping here keeps the
        // comparison below from passing on sets that were never read.
        ASSERT_EQ(first.matrix.characterSets.size(), 4u);
        const std::string written = nexusText(first.matrix, treesOf(first), {});
        RecordingReader again(f);
        ASSERT_EQ(again.readAs(written, "moths.nex").returnCode(), 0)
            << again.reader.lastLocation << "\n"
            << written;
        expectSame(keptOf(again), keptOf(first), written);
        // The dialect counts characters from 0 and NEXUS from 1: blocks starting at 0 and 3 of six
        // characters become 1-3 and 4-6. The blocks keep their own numbers, 0 and 1, as names.
        EXPECT_NE(written.find("CHARPARTITION blocks = 0: 1-3, 1: 4-6;"), std::string::npos)
            << written;
        // The same shift for taxa: `outgroup /3 1` becomes 4 2, with the order kept because the
        // first one is the prime outgroup.
        EXPECT_NE(written.find("TAXSET outgroup = 4 2;"), std::string::npos) << written;
    }
}

TEST(NexusWriter, WhatEachFormCannotHoldIsNamed) {
    RecordingReader apes(Flavour::editor);
    ASSERT_EQ(apes.readAs(nexusSample, "apes.nex").returnCode(), 0);
    // Groups are not kept and sets are, so the taxon sets must be reported as lost, while the
    // character sets are reported as changing form.
    const std::string hennig = hennig86LeavesOut(apes.matrix, false, true);
    EXPECT_NE(hennig.find("1 TAXON NAME CUT TO 49 CHARACTERS"), std::string::npos) << hennig;
    EXPECT_NE(hennig.find("WRITTEN AS xgroup GROUPS"), std::string::npos) << hennig;
    EXPECT_NE(hennig.find("THE TAXON SETS"), std::string::npos) << hennig;
    EXPECT_EQ(nexusLeavesOut(apes.matrix), "");
    RecordingReader editor(Flavour::editor);
    // The mxram command stands before the matrix and is kept as a command, while "notes" follows
    // proc with no "$" or "#" and so becomes comment text. These are two of the three losses
    // expected below.
    ASSERT_EQ(
        editor.readAs("mxram 10;\nxread\n2 4\na 00\nb 01\nc 10\nd 11\n;\nproc /;\nnotes\n", "m.tnt")
            .returnCode(),
        0);
    // Set by hand after reading, as the text above deactivates no taxon. It supplies the third
    // loss.
    editor.matrix.taxonDeactivated[1] = 1;
    EXPECT_EQ(
        nexusLeavesOut(editor.matrix),
        "A NEXUS FILE DOES NOT HOLD THE DEACTIVATED TAXA (tt ]), THE COMMENT TEXT AFTER proc, "
        "THE LATER DIALECT'S OTHER COMMANDS: SAVE A .tnt COPY TO KEEP THEM");
    // The same matrix loses nothing in the Hennig86 form when the writer keeps groups and sets.
    EXPECT_EQ(hennig86LeavesOut(editor.matrix, true, true), "");
}

// Other programs read the files: R's ape and phangorn, where installed
// (the test script installs them).
TEST(NexusWriter, OtherProgramsReadTheFile) {
    // A nonzero status means R or one of the packages is missing, and the test is skipped rather
    // than failed. The probe's output is thrown away.
    if (std::system("Rscript -e 'library(ape); library(phangorn)' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "R with ape and phangorn is not installed";
    RecordingReader first(Flavour::editor);
    ASSERT_EQ(first.readAs(nexusSample, "apes.nex").returnCode(), 0);
    // The process number in the name keeps test runs going on at the same time out of each other's
    // files.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("nexus_writer_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "apes.nex";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // R opens the file.
    std::ofstream(file) << nexusText(first.matrix, treesOf(first), {});
    // The matrix as ape reads it, one taxon a line: name and cells.
    const std::string script = "library(ape); library(phangorn); x <- read.nexus.data('" +
                               file.string() +
                               "');"
                               "for (n in names(x)) cat(n, paste(x[[n]], collapse=''), '\\n');"
                               "t <- read.nexus('" +
                               file.string() +
                               "'); cat('TREES', length(t), '\\n');"
                               "p <- read.phyDat('" +
                               file.string() +
                               "', format='nexus', type='STANDARD');"
                               "cat('PHYDAT', length(p), '\\n')";
    const std::string out = (dir / "out.txt").string();
    // The script goes to the shell inside double quotes, so it must hold only single quotes of its
    // own. R's error output goes to the same file, and a failure returns before the folder is
    // removed, leaving that file to look at.
    ASSERT_EQ(std::system(("Rscript -e \"" + script + "\" >" + out + " 2>&1").c_str()), 0);
    std::ifstream in(out);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed once the output is in memory and before the checks, so failed checks leave nothing
    // behind.
    std::filesystem::remove_all(dir);
    // ape writes a set of states with "/" and letters in lower case.
    EXPECT_NE(text.find("Homo_sapiens 010/11/2-?b"), std::string::npos) << text;
    EXPECT_NE(text.find("Pan 1100000"), std::string::npos) << text;
    EXPECT_NE(text.find("TREES 2"), std::string::npos) << text;
    // The length of a phyDat object is its number of taxa, five in the sample.
    EXPECT_NE(text.find("PHYDAT 5"), std::string::npos) << text;
}

}  // namespace
}  // namespace core
