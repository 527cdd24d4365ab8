// The analyses beside the program's own figures, through the real program:
// exact lengths, trying every place, undo and redo, the kept trees
// together, Newick and NEXUS files, CSV and JSON tables, the colour legend.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

using e2e::contains;
using e2e::TempFolder;

// Seven taxa on ((1 5) ((2 6) (4 (0 3)))): the program's count gives
// character 0 five steps, one more than its most parsimonious
// reconstruction needs; character 1 is additive and counted alike by both.
const std::string seven =
    "xread\n'seven'\n2 7\nA 20\nB 11\nC 10\nD 11\nE 21\nF 01\nG 00\n;\n"
    "ccode - 0 ;\ntread ((1 5) ((2 6) (4 (0 3))));\nproc /;\n";

// The whole example matrix as one string, so that a test can write it into its own folder or
// splice trees into it first. When the file cannot be opened the string comes back empty, and it
// is the run on that data that has to show it.
std::string moths() {
    std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/examples/moths.ss");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The folder is the program's working directory, so `data` and every file name inside `commands`
// are relative to it, and what the commands write is read back with dir.read. A run is held to 60
// seconds. The return code is left for the caller to check.
e2e::RunResult batch(const TempFolder& dir, const std::string& commands, const std::string& data) {
    dir.write("batch.txt", commands);
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    options.timeoutSeconds = 60;
    return e2e::runProgram(ARBRIX_EXE, {"--batch", "batch.txt", data}, options);
}

// Splits each line in one pass, with `quoted` telling whether a comma divides or belongs to the
// field: the line "a ""b"", c",d gives the two fields a "b", c and d. The flag starts afresh on
// each line, so a quoted field cannot run over a line end. Empty text gives no rows, and an empty
// line gives a row of one empty field.
std::vector<std::vector<std::string>> readCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::string field;
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char ch = line[i];
            if (quoted) {
                // The doubled quote has to be tried before the closing one, or the first of the
                // pair would end the field. The length test keeps the look-ahead inside the line,
                // so a quote in the last place closes the field.
                if (ch == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else if (ch == '"') {
                    quoted = false;
                } else {
                    field += ch;
                }
            } else if (ch == '"') {
                quoted = true;
            } else if (ch == ',') {
                fields.push_back(field);
                field.clear();
            } else {
                field += ch;
            }
        }
        // No comma follows the last field, so it is pushed here; a line that ends in a comma thus
        // gets an empty last field.
        fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

// The value of a column in every data row of a table.
std::vector<std::string> column(const std::vector<std::vector<std::string>>& rows,
                                const std::string& name) {
    // The heading row is left out, so index 0 of the result is the first data row: in a table with
    // one row a character, the index is the character's number.
    std::vector<std::string> out;
    const auto& head = rows.at(0);
    const auto at = std::find(head.begin(), head.end(), name) - head.begin();
    // This check does not stop the function. With an unknown name `at` equals the number of
    // headings, and the at() below then throws on a row no longer than the heading instead of
    // reading past it.
    EXPECT_LT(at, static_cast<long>(head.size())) << name;
    for (std::size_t r = 1; r < rows.size(); ++r) out.push_back(rows[r].at(at));
    return out;
}

TEST(ArbrixExactLengths, BothCountsShownAndTheCharacterWhereTheyDifferListed) {
    TempFolder dir;
    dir.write("seven.ss", seven);
    const auto r = batch(dir, "EXACT\n", "seven.ss");
    EXPECT_EQ(r.returnCode, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "PROGRAM'S COUNT:  L=7  Lw=7")) << r.out;
    // The figures follow from the matrix. Character 0 takes 4 steps and character 1 takes 2, so
    // L=6. The least they could take is 2+1=3 and the most on any tree 4+3=7, which gives
    // CI=3/6=0.500, RI=(7-6)/(7-3)=0.250 and RC=0.500x0.250=0.125. The program's own count has
    // 5+2=7.
    EXPECT_TRUE(contains(r.out, "EXACT COUNT:      L=6  Lw=6  CI=0.500  RI=0.250  RC=0.125"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "1 CHARACTER WHERE THE COUNTS DIFFER:\n  CHAR 0: 5 STEPS, EXACT 4"))
        << r.out;
    EXPECT_FALSE(contains(r.out, "HIT ENTER")) << "a batch run does not wait";

    // The e key shows the same on the tree screen.
    const auto k = runArbrix(dir, "e<Enter>qy", {"seven.ss"});
    EXPECT_EQ(k.returnCode, 0);
    EXPECT_TRUE(contains(dir.read("transcript.txt"), "CHAR 0: 5 STEPS, EXACT 4"));
}

TEST(ArbrixTables, CsvAndJsonOfCharactersChangesTreesAndPlacesReadBack) {
    TempFolder dir;
    dir.write("moths.ss", moths());
    const auto r = batch(dir,
                         "EXACT chars.csv\nXSTEPS chars.json\nLIST changes.csv\nLIST changes.json\n"
                         "TREES trees.csv\nPLACES 3 places.csv\n",
                         "moths.ss");
    ASSERT_EQ(r.returnCode, 0) << r.err;
    const auto chars = readCsv(dir.read("chars.csv"));
    // One heading row and the 12 characters.
    ASSERT_EQ(chars.size(), 13u);
    EXPECT_EQ(chars[0], (std::vector<std::string>{"character", "name", "code", "active", "weight",
                                                  "steps", "exact_steps", "m", "g", "ci", "ri",
                                                  "exact_m", "exact_g", "exact_ci", "exact_ri"}));
    // Indexing the table itself counts the heading, so row 4 is character 3; the checks through
    // column() below use the character's number directly.
    EXPECT_EQ(chars[4][1], "proboscis");
    // ccode - 3 7 /2 0 ] 8
    EXPECT_EQ(column(chars, "code")[7], "nonadditive");
    EXPECT_EQ(column(chars, "code")[6], "additive");
    EXPECT_EQ(column(chars, "weight")[0], "2");
    EXPECT_EQ(column(chars, "active")[8], "0");
    // Summed over active and inactive characters alike, so this is not the tree's length; it only
    // shows that the column holds numbers and that they are not all zero.
    int steps = 0;
    for (const std::string& v : column(chars, "steps")) steps += std::stoi(v);
    const auto changes = readCsv(dir.read("changes.csv"));
    EXPECT_EQ(changes[0], (std::vector<std::string>{"node", "parent", "character", "from", "to",
                                                    "steps", "change", "homoplastic"}));
    int changeSteps = 0;
    // Field 2 of a change is its character, and the +1 steps over the heading of the characters
    // table. Changes in an inactive character are passed over: one in character 8 looks up
    // chars[9][3], finds "0" and adds nothing.
    for (std::size_t i = 1; i < changes.size(); ++i)
        if (chars[std::stoi(changes[i][2]) + 1][3] == "1") changeSteps += std::stoi(changes[i][5]);
    int activeSteps = 0;
    for (std::size_t i = 1; i < chars.size(); ++i)
        if (chars[i][3] == "1") activeSteps += std::stoi(chars[i][5]);
    EXPECT_EQ(changeSteps, activeSteps) << "the changes add up to the length";
    EXPECT_GT(steps, 0);
    EXPECT_EQ(readCsv(dir.read("trees.csv"))[0],
              (std::vector<std::string>{"tree", "name", "length", "weighted_length", "ci", "ri",
                                        "shortest", "exact_length", "exact_weighted_length"}));
    EXPECT_EQ(readCsv(dir.read("places.csv"))[0],
              (std::vector<std::string>{"rank", "destination", "length", "weighted_length",
                                        "exact_weighted_length"}));

    // The JSON files are valid JSON, each with one row a character or change.
    for (const char* name : {"chars.json", "changes.json"}) {
        // Python exits with an error when the file does not parse, which the return code shows.
        // Otherwise it prints the length of the first value of the top-level object, the list of
        // rows, to be compared with the 12 characters or with the CSV's changes less its heading.
        e2e::RunOptions options;
        options.workingDirectory = dir.path;
        const auto check = e2e::runProgram(
            "/usr/bin/python3",
            {"-c",
             "import json,sys; d=json.load(open(sys.argv[1])); print(len(list(d.values())[0]))",
             name},
            options);
        ASSERT_EQ(check.returnCode, 0) << name << check.err;
        const std::size_t rows = std::string(name) == "chars.json" ? 12 : changes.size() - 1;
        EXPECT_EQ(std::stoul(check.out), rows) << name;
    }
}

// The stegosaur matrix writes states up to V (31): the table of changes
// holds the changes between all of them, with their state numbers, so that
// every character's changes add up to the steps the characters table gives.
TEST(ArbrixTables, ChangesOfStatesAboveFifteenAddUpToEveryCharactersSteps) {
    const std::string path =
        std::string(SHARED_DATA_DIR) + "/lloyd_maidment2008_stegosaurs_nstates32.tnt";
    // Checked before anything is set up: without the data file the test ends here as skipped, not
    // failed.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real data here";
    TempFolder dir;
    std::filesystem::copy_file(path, dir.file("stegosaurs.tnt"));
    const auto r =
        batch(dir, "XSTEPS chars.csv\nEXACT exact.csv\nLIST changes.csv\n", "stegosaurs.tnt");
    ASSERT_EQ(r.returnCode, 0) << r.err;
    const auto chars = readCsv(dir.read("chars.csv"));
    const auto exact = readCsv(dir.read("exact.csv"));
    const auto changes = readCsv(dir.read("changes.csv"));
    // A heading and 85 characters. The size of `changed` and the loop at the end rest on this
    // number, so it must hold before they are used.
    ASSERT_EQ(chars.size(), 86u);
    const auto steps = column(chars, "steps");
    const auto exactSteps = column(exact, "exact_steps");
    std::vector<int> changed(85, 0);
    int highest = 0;
    const auto character = column(changes, "character");
    const auto changeSteps = column(changes, "steps");
    const auto from = column(changes, "from");
    const auto to = column(changes, "to");
    for (std::size_t i = 0; i < character.size(); ++i) {
        // A character can change on several branches, so its steps are gathered over the rows. A
        // character number of 85 or more makes at() throw.
        changed.at(std::stoul(character[i])) += std::stoi(changeSteps[i]);
        // Stops the test before std::stoi, which throws on an empty string. An empty `from` is
        // allowed and counts as 0 in the highest state.
        ASSERT_FALSE(to[i].empty()) << "a change is to a state";
        highest = std::max({highest, std::stoi(to[i]), from[i].empty() ? 0 : std::stoi(from[i])});
    }
    for (int c = 0; c < 85; ++c) {
        SCOPED_TRACE("character " + std::to_string(c));
        EXPECT_EQ(changed[c], std::stoi(steps[c]));
        // Guards against both tables agreeing on zero: a character that needs a step even by the
        // exact count must have at least one change listed.
        if (std::stoi(exactSteps[c]) > 0) {
            EXPECT_GT(changed[c], 0);
        }
    }
    // Without a state above 15 in the table the sums would not touch the case this test is for. A
    // state written as a letter would already have made std::stoi throw.
    EXPECT_GT(highest, 15) << "states above 15 are named by their numbers";
}

TEST(ArbrixPlaces, RankedLengthsEqualTheMovesByKeysAndPickingMakesTheMove) {
    TempFolder dir;
    dir.write("moths.ss", moths());
    auto r = batch(dir, "PLACES 3 places.csv\n", "moths.ss");
    ASSERT_EQ(r.returnCode, 0) << r.err;
    const auto places = readCsv(dir.read("places.csv"));
    // Makes sure the loop has places to try and that places[3] exists for the pick at the end.
    ASSERT_GT(places.size(), 10u);
    for (std::size_t i = 1; i < places.size(); ++i) {
        const std::string d = places[i][1];
        // Every place gets a run of its own on the unchanged matrix, so each move starts from the
        // same tree and the lengths can be compared with the ranked list.
        const auto k = runArbrix(dir, "m3<Enter>" + d + "<Enter>qy", {"moths.ss"});
        ASSERT_EQ(k.returnCode, 0);
        const std::string t = dir.read("transcript.txt");
        // The last length in the transcript is the one after the move. It is cut just before the
        // "u" that follows the number, so the whole number is compared and 20 cannot pass for 203.
        const std::size_t at = t.rfind("  L=");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(t.substr(at, t.find('u', at) - at), "  L=" + places[i][2]) << "to node " << d;
    }
    // The third place picked from the list on the screen.
    const auto k = runArbrix(dir, "<F10>PLACES 3<Enter>3<Enter><Enter>qy", {"moths.ss"});
    ASSERT_EQ(k.returnCode, 0);
    const std::string t = dir.read("transcript.txt");
    EXPECT_TRUE(contains(t, "NUMBER OF PLACE TO MOVE TO"));
    // Row 0 is the heading, so places[3] is the third place. Only the text from the last length on
    // is searched, since an earlier screen could show the same number; the "u" closes the number,
    // as above.
    EXPECT_TRUE(contains(t.substr(t.rfind("  L=")), "  L=" + places[3][2] + "u"));
}

// Random edits by keys and commands, each undone, then each redone: the
// tree (child order too), the codes and every character's steps come back.
TEST(ArbrixUndo, TwoHundredEditsUndoneAndRedone) {
    TempFolder dir;
    dir.write("moths.ss", moths());
    // A fixed seed and plain remainders, not a library distribution whose results may vary between
    // libraries, so that a failure can be run again with the same numbers.
    std::mt19937 rng(42);
    // A number from 0 to n-1 as typed text. The arguments follow the matrix: 10 taxa are 0-9, the
    // inner nodes of a fully resolved tree 10-18, which makes 19 nodes in all, and the characters
    // are 0-11.
    auto pick = [&rng](int n) {
        return std::to_string(static_cast<int>(rng() % static_cast<unsigned>(n)));
    };
    std::string edits;
    for (int i = 0; i < 200; ++i) {
        edits += "<C-k>";
        switch (rng() % 8) {
            case 0:
                edits += "m" + pick(19) + "<Enter>" + pick(19) + "<Enter>";
                break;
            case 1:
                edits += "c" + std::to_string(10 + rng() % 9) + "<Enter>";
                break;
            case 2:
                edits += "<C-r>" + std::to_string(10 + rng() % 9) + "<Enter>";
                break;
            case 3:
                edits += "u";
                break;
            case 4:
                edits += "<S-F10>" + pick(10) + "<Enter>";
                break;
            case 5:
                edits += "x" + pick(12) + "<Enter>/" + pick(5) + "<Enter>*<Enter>";
                break;
            case 6:
                edits += "x" + pick(12) + "<Enter>" + (rng() % 2 ? "[" : "]") + "x*<Enter>";
                break;
            default:
                edits += "<F10>CCODE " + std::string(rng() % 2 ? "-" : "+") + " " + pick(12) +
                         "<Enter><Enter>";
        }
        // Falls after edits 40, 80, 120, 160 and 200, so this command is mixed in with the others
        // and is also the last one before the edited state is recorded.
        if (i % 40 == 39) edits += "<F10>PECT<Enter><Enter>";
    }
    // Types two commands that save the tree and the table of characters under one name, so a
    // single session leaves a pair of files for each stage.
    auto record = [](const std::string& name) {
        return "<F10>TSAVE " + name + ".nwk<Enter>EXACT " + name + ".csv<Enter><Enter>";
    };
    std::string keys = record("start") + edits + record("edited");
    // More undos than the 200 edits, as one edit may take more than one step back. The surplus is
    // meant to run into the start, which the NOTHING TO UNDO check at the end confirms.
    for (int i = 0; i < 260; ++i) keys += "<C-z>";
    // Recorded between the undos and the redos, so the test also requires that saving files leaves
    // the redo steps in place.
    keys += record("undone");
    for (int i = 0; i < 260; ++i) keys += "<C-y>";
    keys += record("redone") + "qy";
    const auto r = runArbrix(dir, keys, {"moths.ss"});
    ASSERT_EQ(r.returnCode, 0) << r.out;
    // Had the edits changed nothing, the comparisons below would hold without any undo or redo at
    // work.
    EXPECT_NE(dir.read("edited.nwk"), dir.read("start.nwk"));
    EXPECT_NE(dir.read("edited.csv"), dir.read("start.csv"));
    EXPECT_EQ(dir.read("undone.nwk"), dir.read("start.nwk"));
    EXPECT_EQ(dir.read("undone.csv"), dir.read("start.csv"));
    EXPECT_EQ(dir.read("redone.nwk"), dir.read("edited.nwk"));
    EXPECT_EQ(dir.read("redone.csv"), dir.read("edited.csv"));
    EXPECT_TRUE(contains(dir.read("transcript.txt"), "NOTHING TO UNDO"));
}

TEST(ArbrixTreeFiles, NewickAndNexusWrittenAndReadBackByName) {
    TempFolder dir;
    dir.write("moths.ss", moths());
    auto r = batch(dir, "TSAVE trees.nwk\nTSAVE trees.nex\n", "moths.ss");
    ASSERT_EQ(r.returnCode, 0) << r.err;
    // The children in the order the screen shows them.
    EXPECT_EQ(dir.read("trees.nwk"),
              "(Lumenia_alba,(Lumenia_fusca,((((Umbrosa_nigra,Umbrosa_velata),(Vespera_lunata,"
              "Vespera_stellata)),(Cinerella_minor,Cinerella_major)),(Noctivaga_pallida,"
              "Noctivaga_rubra))));\n");
    EXPECT_TRUE(contains(dir.read("trees.nex"), "TREE 'Lumen valley moths, example tree' = [&R] "));

    // A file as another program writes it, with a taxon left out, read
    // into a run and written again in the tree program's own form.
    dir.write(
        "other.tre",
        "#NEXUS\nBegin trees;\n  Translate 1 'Lumenia alba', 2 Lumenia_fusca, 3 Noctivaga_pallida,"
        " 4 Noctivaga_rubra, 5 Cinerella_minor, 6 Cinerella_major, 7 Vespera_lunata, 8 "
        "Vespera_stellata, 9 Umbrosa_nigra;\n  tree one = [&U] (1:1,2:1,(3,4)[c]:2,((5,6)90,"
        "((7,8),9)));\nEnd;\n");
    r = batch(dir, "READ other.tre\nTSAVE back.nwk\n", "moths.ss");
    ASSERT_EQ(r.returnCode, 0) << r.err;
    EXPECT_EQ(e2e::count(r.out, "TREE one LEAVES OUT TAXA 9: PLACED AT THE ROOT"), 1u) << r.out;
    EXPECT_TRUE(contains(r.out, "1 TREE READ FROM other.tre")) << r.out;
    // Umbrosa_velata, taxon 9, is the one the file lacks, and it stands as a child of the root.
    // The groups are those of the file, but the branch lengths, the comment [c] and the label 90
    // are gone and the children are in another order.
    EXPECT_TRUE(
        contains(dir.read("back.nwk"),
                 "(Lumenia_alba,Lumenia_fusca,Umbrosa_velata,((Umbrosa_nigra,(Vespera_lunata,"
                 "Vespera_stellata)),(Cinerella_minor,Cinerella_major)),(Noctivaga_pallida,"
                 "Noctivaga_rubra));\n"))
        << dir.read("back.nwk");

    // Named on the command line beside the matrix, as a tread file is.
    const auto k =
        runArbrix(dir, "<F10>TSAVE again.nwk<Enter><Enter>qy", {"moths.ss", "other.tre"});
    ASSERT_EQ(k.returnCode, 0) << k.out;
    // The whole files are compared, so naming the tree file as an argument must leave the same
    // trees in memory as the READ command did.
    EXPECT_EQ(dir.read("again.nwk"), dir.read("back.nwk"));

    // Zed is not in the matrix. The message has to name the file, the tree by its number from 0,
    // and the taxon.
    dir.write("bad.nwk", "((Lumenia_alba,Zed),Umbrosa_nigra);\n");
    r = batch(dir, "READ bad.nwk\n", "moths.ss");
    EXPECT_TRUE(contains(r.out, "READ bad.nwk: TREE NEWICK 0: NO TAXON NAMED Zed")) << r.out;
    EXPECT_NE(r.returnCode, 0) << "a file not read fails the batch run";
}

TEST(ArbrixKeptTrees, SummaryOverTheTreesAndTheirConsensusKept) {
    TempFolder dir;
    std::string data = moths();
    // The trees must come before the closing "proc /;". The first tree pairs 6 with 7 and 8 with
    // 9; these two pair 6 with 8 and 6 with 9, the three ways to split the four into pairs.
    // Writing (3 2) for (2 3) alters the order of children but no group.
    data.insert(data.find("proc /;"),
                "tread 'second' (0 (1 ((2 3) ((4 5) ((6 8) (7 9))))))\n"
                "* 'third' (0 (1 ((3 2) ((4 5) ((6 9) (7 8))))));\n");
    dir.write("moths.ss", data);
    const auto r = batch(dir, "TREES KEEP\nTSAVE all.nwk\n", "moths.ss");
    ASSERT_EQ(r.returnCode, 0) << r.err;
    // The three trees differ only in how 6 to 9 are grouped, and are
    // equally long; character 8 takes 2 steps on the first and 3 on the others.
    EXPECT_TRUE(contains(r.out, "  2. L=20  Lw=23  CI=73  RI=84  \"third\"  *")) << r.out;
    EXPECT_TRUE(contains(r.out, "SHORTEST (*): 3 OF 3 TREES")) << r.out;
    // Character 8 is the one the matrix makes inactive, which is how its steps can vary while the
    // three lengths stay equal.
    EXPECT_TRUE(
        contains(r.out, "STEPS VARY OVER THE TREES IN 1 CHARACTER (CHAR: FEWEST-MOST)\n  8: 2-3"));
    // The groups all three trees share are 1-9, 2-9, 2 with 3, 4-9, 4 with 5, and 6-9. The pairs
    // within 6-9 differ from tree to tree and drop out.
    EXPECT_TRUE(contains(r.out, "STRICT CONSENSUS: 6 GROUPS BELOW THE ROOT")) << r.out;
    // The consensus kept as a fourth tree, 6 to 9 in one bush.
    const std::string trees = dir.read("all.nwk");
    // The consensus is added after the three trees read, so it is the last line of the saved file.
    EXPECT_TRUE(trees.ends_with(
        "(Lumenia_alba,(Lumenia_fusca,((Noctivaga_pallida,Noctivaga_rubra),((Cinerella_minor,"
        "Cinerella_major),(Vespera_lunata,Vespera_stellata,Umbrosa_nigra,Umbrosa_velata)))));\n"))
        << trees;
}

TEST(ArbrixLegend, TheColoursOfHashmarksAndStatesOnTheScreen) {
    TempFolder dir;
    dir.write("moths.ss", moths());
    const auto r = runArbrix(dir, "l<Shot legend.png><Enter>qy", {"moths.ss"});
    ASSERT_EQ(r.returnCode, 0);
    const std::string t = dir.read("transcript.txt");
    EXPECT_TRUE(contains(t, "FORWARD CHANGE, HOMOPLASTIC   CFH (RED)")) << t;
    EXPECT_TRUE(contains(t, "STATE 9                       CS9 (LRED)"));
    // State 5 is not drawn in the colour of missing entries.
    EXPECT_TRUE(contains(t, "STATE 5                       CS5 (BLUE)")) << t;
    EXPECT_TRUE(contains(t, "MISSING OR TIED               CSM (MAGENTA)")) << t;
    EXPECT_FALSE(contains(t, "HAS THE COLOUR OF MISSING")) << t;
    // States 10 to 15 beside 0 to 5, those that share a colour saying with which.
    for (const char* state : {"STATE 12 (LMAGENTA)", "STATE 13 (BWHITE)", "STATE 14 LIKE 4 (RED)",
                              "STATE 15 LIKE 5 (BLUE)", "ONLY 15 COLOURS BESIDE THE"})
        EXPECT_TRUE(contains(t, state)) << state << "\n" << t;
    const Shot shot = readShot(dir, "legend.png");
    // Row 6 of the screen: the block in the homoplastic forward colour.
    const std::vector<int> block = shot.cellColours(6, 4, 8, 19);
    // Must stop the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(block.empty());
    // Colour 4 is red on the PC, the colour the legend's text gives for CFH, so the drawing is
    // held to the words beside it.
    EXPECT_EQ(block.front(), 4);
}

TEST(ArbrixLegend, AStateGivenTheColourOfMissingIsPointedOut) {
    TempFolder dir;
    dir.write("moths.ss", moths());
    // MAGENTA is the colour the test above finds for missing entries, so state 3 now clashes with
    // it. The settings file is not among the arguments: the program picks it up from its working
    // folder.
    dir.write("autoarbx.arx", "CS3 MAGENTA;\n");
    const auto r = runArbrix(dir, "l<Enter>qy", {"moths.ss"});
    ASSERT_EQ(r.returnCode, 0);
    EXPECT_TRUE(contains(dir.read("transcript.txt"),
                         "STATE 3 HAS THE COLOUR OF MISSING: SET CS3 OR CSM TO ANOTHER"));
}

}  // namespace
}  // namespace arbrix_e2e
