/*
 * Runs the submission code against small shell scripts written into a temporary folder, so no real
 * search or tree program is needed. A test builds the five-taxon matrix, fills a request whose
 * program path is such a script, and calls submit or run_child_program. The script leaves its
 * arguments and a copy of the data file in the folder, because the submitted file is normally gone
 * by the time the call returns. The checks then read those traces, count what is left in the
 * folder, and look at the screen page.
 */
#include "nuxa/utils/submit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "nuxa/screen/screen_test_support.h"

namespace nuxa {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a script that did not run shows up as
// a failed text check.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Owns one temporary folder for one test. Pass it by reference, since a copy would delete the
// folder when it goes out of scope.
struct Folder {
    fs::path path;
    Folder() {
        // mkdtemp overwrites the six X in place, so the pattern has to be a writable string and
        // not a literal.
        std::string pattern = (fs::temp_directory_path() / "submit_test_XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    // Recursive, because tests leave scripts, traces and kept data files behind.
    ~Folder() { fs::remove_all(path); }
    // The slash matters: the prefix is glued straight to the new folder's name, which without it
    // would land beside this folder and not in it.
    std::string prefix() const { return path.string() + "/"; }
};

using screen_test::Screen;

// Five taxa, taxon 2 deactivated, cells that the submission forms change.
core::DataMatrix matrix() {
    core::DataMatrix m;
    EXPECT_EQ(core::allocateMatrix(m, core::CellForm::codes, 5, 6), core::Error::none);
    const char* rows[] = {"01*. a", "1100c?", "000000", "01gt-1", "111111"};
    for (int t = 0; t < 5; ++t) {
        core::setTaxonName(m, t, "Taxon " + std::to_string(t));
        // Overwrites the first six cells and leaves the rest of the row string as allocateMatrix
        // made it.
        m.codes[t].replace(0, 6, rows[t]);
    }
    // With taxon 2 off, a submitted file must say 4 taxa, and Taxon_3 must follow Taxon_1.
    m.taxonDeactivated[2] = 1;
    m.characters[1].name = "wing";
    m.matrixRead = true;
    return m;
}

// A stand-in for the search and tree programs: records its arguments and
// copies the data file it is given (the second word of "p FILE ARGS", or
// the argument itself).
std::string standIn(const Folder& f) {
    const std::string script = (f.path / "stand-in.sh").string();
    // The stream is a temporary, so the script is flushed and closed at the end of this statement.
    // That has to come before it is run. A '|' is printed after every argument, which lets the
    // tests tell one argument with blanks from several.
    std::ofstream(script) << "#!/bin/sh\n"
                             "printf '%s|' \"$@\" > \"" +
                                 f.path.string() +
                                 "/args\"\n"
                                 "set -- $1\n"
                                 "if [ \"$1\" = p ]; then cp \"$2\" \"" +
                                 f.path.string() +
                                 "/copy\"; "
                                 "else cp \"$1\" \"" +
                                 f.path.string() + "/copy\"; fi\n";
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

// Each percent sign becomes a semicolon, and the blank after the file name stays even when there
// are no arguments.
TEST(Submit, TheSearchProgramsArgument) {
    struct Case {
        std::string arguments, expected;
    };
    const Case cases[] = {
        {"mh*%bb*", "p /t/tempxxx.ss mh*;bb*"},
        {"",        "p /t/tempxxx.ss "       },
        {"a%b%c",   "p /t/tempxxx.ss a;b;c"  },
    };
    for (const auto& c : cases)
        EXPECT_EQ(hennig_argument("/t/tempxxx.ss", c.arguments), c.expected);
    // The replacement covers the path too: /t/100% comes out as /t/100;.
    EXPECT_EQ(hennig_argument("/t/100%/tempxxx.ss", ""), "p /t/100;/tempxxx.ss ");
}

TEST(Submit, TheFileStandsInAPrivateFolderGluedToThePrefix) {
    Folder f;
    SubmissionFile file;
    // There is no slash after "work", so the folder's name itself must begin with "worknuxa-".
    ASSERT_TRUE(make_submission_file(f.prefix() + "work", file));
    EXPECT_TRUE(file.folder.starts_with(f.prefix() + "worknuxa-")) << file.folder;
    EXPECT_EQ(file.path, file.folder + "/tempxxx.ss");
    struct stat info {};
    ASSERT_EQ(::stat(file.folder.c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions: the owner may do everything,
    // group and others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    SubmissionFile second;
    ASSERT_TRUE(make_submission_file(f.prefix() + "work", second));
    EXPECT_NE(second.folder, file.folder);
    // One folder now holds a file and the other is empty, so removal is tried on both kinds.
    std::ofstream(file.path) << "x";
    remove_submission_file(file);
    remove_submission_file(second);
    EXPECT_TRUE(fs::is_empty(f.path));
    // Missing parent folders are not created; the call fails instead.
    EXPECT_FALSE(make_submission_file(f.prefix() + "no/such/", file));
}

// Both program paths get the same script, so the target alone decides how it is called and what
// the file holds.
SubmitRequest request(const Folder& f, SubmitTarget target, const std::string& program) {
    SubmitRequest r;
    r.target = target;
    r.hennigPath = r.treeProgramPath = program;
    r.hennigArguments = "mh*%bb*";
    r.temporaryPrefix = f.prefix();
    r.writer.cgat = true;  // the editor's setting: the file gets digits all the same
    r.writer.dataFileName = "moths.ss";
    return r;
}

// Follows one submission from the matrix to the child and back. Afterwards the folder holds three
// entries, the script, args and copy, which shows that the private folder is gone.
TEST(Submit, ToTheSearchProgramInItsFormAndTheFileGoesAfter) {
    Folder f;
    core::DataMatrix m = matrix();
    // Submission recodes cells for the file, so a copy is kept to show that the caller's matrix
    // does not change.
    const core::DataMatrix before = m;
    Screen s;
    submit(s.screen, m, request(f, SubmitTarget::hennig86, standIn(f)));

    const std::string args = readFile(f.path / "args");
    ASSERT_TRUE(args.starts_with("p " + f.prefix() + "nuxa-")) << args;
    ASSERT_TRUE(args.ends_with("/tempxxx.ss mh*;bb*|")) << args;  // one argument
    const std::string file = readFile(f.path / "copy");
    // Taxon 0 shows the recoding: "01*. a" becomes "01---2", with star, point and blank turned
    // into '-' and a into 2. Taxon 1 gives c as 0, and taxon 3 gives g as 1 and t as 3. Blanks in
    // names become underscores.
    EXPECT_TRUE(
        file.starts_with("xread\n''\n6 4\n"
                         "Taxon_0 01---2\n"
                         "Taxon_1 11000?\n"
                         "Taxon_3 0113-1\n"
                         "Taxon_4 111111\n;\n"))
        << file;
    EXPECT_EQ(file.find("color"), std::string::npos);  // the editor's part is left out
    EXPECT_EQ(s.row(1, 1, 35), "SUBMITTING TO HENNIG86 --- ARGS: p ");
    // Only the stand-in's own files are left, and the matrix is as it was.
    EXPECT_EQ(std::distance(fs::directory_iterator(f.path), fs::directory_iterator{}), 3);
    EXPECT_EQ(m.codes, before.codes);
}

// The tree program gets the bare path, without the leading p and without the search arguments set
// in the request, so the script takes its else branch to copy the file.
TEST(Submit, ToTheTreeProgramWithTheEditorsPart) {
    Folder f;
    core::DataMatrix m = matrix();
    Screen s;
    submit(s.screen, m, request(f, SubmitTarget::treeProgram, standIn(f)));
    const std::string args = readFile(f.path / "args");
    EXPECT_TRUE(args.ends_with("/tempxxx.ss|")) << args;
    const std::string file = readFile(f.path / "copy");
    EXPECT_NE(file.find("6 4\n"), std::string::npos) << file;
    EXPECT_NE(file.find("color hilight"), std::string::npos);
    EXPECT_NE(file.find("{1 wing;"), std::string::npos);
}

// The tree program's SAVE goes to the file it was given: a file the child
// wrote again (in place, or by a rename over it) stays, and is named.
TEST(Submit, AFileTheChildSavedIsKeptAndNamed) {
    // The rename puts a different file at the old path, while the append keeps the same file with
    // more in it. Both must count as saved, and merely reading the file must not.
    struct Case {
        const char* name;
        const char* script;  // $1 is the file
        bool kept;
    };
    const Case cases[] = {
        {"read only",       "cat \"$1\" > /dev/null\n",                          false},
        {"saved by rename", "echo saved > \"$1.new\" && mv \"$1.new\" \"$1\"\n", true },
        {"saved in place",  "echo saved >> \"$1\"\n",                            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        const std::string script = (f.path / "child.sh").string();
        std::ofstream(script) << "#!/bin/sh\n" << c.script;
        fs::permissions(script, fs::perms::owner_all);
        core::DataMatrix m = matrix();
        Screen s;
        // Starts non-empty so that the read-only case proves submit clears it.
        std::string kept = "unset";
        ASSERT_TRUE(submit(s.screen, m, request(f, SubmitTarget::treeProgram, script), &kept));
        if (!c.kept) {
            EXPECT_EQ(kept, "");
            // The one entry left is child.sh.
            EXPECT_EQ(std::distance(fs::directory_iterator(f.path), fs::directory_iterator{}), 1);
            continue;
        }
        ASSERT_TRUE(kept.starts_with(f.prefix() + "nuxa-")) << kept;
        EXPECT_TRUE(kept.ends_with("/tempxxx.ss")) << kept;
        // Holds for both ways of saving: after the rename the file is just this line, after the
        // append the line follows the submitted data.
        EXPECT_TRUE(readFile(kept).ends_with("saved\n"));
    }
}

// No script is written here, so an empty folder means that the data file and its private folder
// were removed although nothing ran.
TEST(Submit, AChildThatCannotStartStillLosesItsFile) {
    Folder f;
    core::DataMatrix m = matrix();
    Screen s;
    submit(s.screen, m, request(f, SubmitTarget::hennig86, (f.path / "missing").string()));
    EXPECT_TRUE(fs::is_empty(f.path));
}

// The script writes its argument count: 0 for an empty string, and 1 for "a b", which must arrive
// unsplit. The word "arbrix" is not counted.
TEST(Submit, AnEmptyArgumentIsNotPassed) {
    Folder f;
    const std::string script = (f.path / "count.sh").string();
    std::ofstream(script) << "#!/bin/sh\necho $# > \"" + f.path.string() + "/count\"\n";
    fs::permissions(script, fs::perms::owner_all);
    int handOvers = 0, takeBacks = 0;
    const ChildTerminal terminal{[&] { ++handOvers; }, [&] { ++takeBacks; }};
    EXPECT_EQ(run_child_program(script, "arbrix", "", terminal).status, 0);
    EXPECT_EQ(readFile(f.path / "count"), "0\n");
    EXPECT_EQ(run_child_program(script, "arbrix", "a b", terminal).status, 0);
    EXPECT_EQ(readFile(f.path / "count"), "1\n");
    EXPECT_EQ(handOvers, 2);
    EXPECT_EQ(takeBacks, 2);
    // A failed start gives status -1 and still takes the terminal back, which makes the third
    // call.
    EXPECT_EQ(run_child_program((f.path / "missing").string(), "ss", "x", terminal).status, -1);
    EXPECT_EQ(takeBacks, 3);
}

// A program found that then does not run, or does not end well, is named
// with its path and why; one that ran and ended with 0 says nothing.
TEST(Submit, AChildThatDidNotDoItsWorkIsToldWithItsPathAndWhy) {
    Folder f;
    // Makes every file executable, so a failure to start comes from its content and not from its
    // permissions.
    const auto program = [&f](const std::string& name, const std::string& text) {
        const std::string path = (f.path / name).string();
        std::ofstream(path) << text;
        fs::permissions(path, fs::perms::owner_all);
        return path;
    };
    const std::string folder = (f.path / "folder").string();
    fs::create_directory(folder);
    const std::string garbage = program("garbage", "\x7f\x01\x02 no program");
    // The system reports a missing interpreter with the same error as a missing program, although
    // the script itself exists, so the message has to tell the two apart.
    const std::string lost = program("lost.sh", "#!/no/such/shell\n");
    // The shell kills itself, which gives an end by signal with no return code.
    const std::string killed = program("killed.sh", "#!/bin/sh\nkill -9 $$\n");
    const std::string fails = program("fails.sh", "#!/bin/sh\nexit 9\n");
    struct Case {
        std::string path, message;
    };
    // clang-format off
    const Case cases[] = {
        {garbage, "ARBRIX DID NOT START: " + garbage + ": EXEC FORMAT ERROR"},
        {lost, "ARBRIX DID NOT START: " + lost + ": ITS INTERPRETER (THE #! LINE) WAS NOT FOUND"},
        {folder, "ARBRIX DID NOT START: " + folder + ": A FOLDER, NOT A PROGRAM"},
        {killed, "ARBRIX WAS ENDED BY SIGNAL 9 (KILLED): " + killed},
        {fails, "ARBRIX ENDED WITH RETURN CODE 9: " + fails},
        {program("fine.sh", "#!/bin/sh\nexit 0\n"), ""},
    };
    // clang-format on
    int takeBacks = 0;
    // The hand-over callback is left empty here, and the runs must manage without it.
    const ChildTerminal terminal{{}, [&] { ++takeBacks; }};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].path);
        const platform::ChildEnd end =
            run_child_program(cases[i].path, "arbrix", "file.ss", terminal);
        EXPECT_EQ(child_end_message("ARBRIX", cases[i].path, end), cases[i].message);
    }
    // The terminal comes back every time.
    EXPECT_EQ(takeBacks, static_cast<int>(std::size(cases)));
}

// Without keys the page keeps the taxon list; one key leads on to the character list. Marked rows
// carry ">>" and the hilight colour, while the deactivated taxon 2 keeps its number and the plain
// text colour.
TEST(Submit, TheListMarksWhatWillBeSubmitted) {
    core::DataMatrix m = matrix();
    constexpr int hilight = 31, text = 7;
    {
        Screen s;
        show_submission(s.screen, m);
        EXPECT_EQ(s.row(0, 0, 39), "ACTIVATED TAXA = 4, ACTIVATED CHARS = 6");
        EXPECT_EQ(s.row(1, 0, 26), "               (ALL CHARS)");
        EXPECT_EQ(s.row(4, 0, 13), ">> 0. Taxon 0");
        EXPECT_EQ(s.row(6, 0, 13), "   2. Taxon 2");
        EXPECT_EQ(platform::attributeAt(s.page, 4, 0), hilight);
        EXPECT_EQ(platform::attributeAt(s.page, 6, 3), text);
        EXPECT_EQ(s.row(24, 2, 33), ">> WILL BE SUBMITTED: HIT ANY KEY");
    }
    {
        Screen s("x");
        show_submission(s.screen, m);
        EXPECT_EQ(s.row(4, 2, 5), ">> 0.");
        EXPECT_EQ(s.row(5, 2, 10), ">> 1. wing");
        EXPECT_EQ(s.row(24, 2, 11), "HIT ANY KEY");
    }
}

}  // namespace
}  // namespace nuxa
