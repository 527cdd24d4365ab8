/*
 * Drives the command interpreter with whole command lines and checks what it prints, counts and
 * saves. Each run has a temporary folder and a temporary output stream of its own, so one run
 * cannot see the files or text of another. The tests write one small matrix, run commands on it,
 * then compare the captured text, the failure count and the saved files with results that follow
 * from the matrix.
 */
#include "arbrix/search/program/search_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace arbrix::search {
namespace {

struct Folder {
    std::filesystem::path path;
    Folder() {
        // mkdtemp replaces the X's in place, so the name has to be a writable array and not a
        // string literal.
        char name[] = "/tmp/arbrix-search-test-XXXXXX";
        path = ::mkdtemp(name);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // before a command opens it.
        std::ofstream(file(name)) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Twelve taxa whose characters nest without conflict: one shortest tree of 11 steps.
const char* nested =
    "xread\n11 12\nA 00000000000\nB 10000000000\nC 11000000000\nD 11100000000\n"
    "E 11110000000\nF 11111000000\nG 11111100000\nH 11111110000\nI 11111111000\n"
    "J 11111111100\nK 11111111110\nL 11111111111\n;\ncc - .;\nproc /;\n";

struct ProgramRun {
    Folder dir;
    SearchProgram p;
    std::FILE* out = std::tmpfile();
    ProgramRun() { p.out = out; }
    ~ProgramRun() { std::fclose(out); }
    std::string output() {
        std::fflush(out);
        std::rewind(out);
        std::string text;
        for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
        return text;
    }
};

// The argument exactly as the editor's submission builds it, each search
// command of the format, a save, and a consensus.
TEST(SearchProgram, RunsTheSubmissionsArgument) {
    const char* commands[] = {"h*", "mh*", "h;bb", "mh;bb*", "ie", "search HITS=2", "search EXACT"};
    for (const char* c : commands) {
        SCOPED_TRACE(c);
        ProgramRun r;
        r.dir.write("tempxxx.ss", nested);
        runProgramArgument(r.p, "p " + r.dir.file("tempxxx.ss") + " " + c + ";tsave " +
                                    r.dir.file("found.tre") + ";nelsen;quit");
        const std::string out = r.output();
        EXPECT_EQ(r.p.failures, 0) << out;
        EXPECT_TRUE(r.p.leave);
        EXPECT_NE(out.find("1 TREE OF LENGTH 11"), std::string::npos) << out;
        // Characters 1 to 10 mark the groups B to L, C to L and so on down to K with L, which
        // makes ten. The eleventh is set in L alone: it supports no group but still adds its step
        // to the length.
        EXPECT_NE(out.find("STRICT CONSENSUS OF 1 TREES, 10 GROUPS, LENGTH 11"), std::string::npos)
            << out;
        EXPECT_NE(r.dir.read("found.tre").find("tread 'arbrix-search, length 11'"),
                  std::string::npos);
    }
}

TEST(SearchProgram, SaysWhatItDoesNotKnow) {
    ProgramRun r;
    r.dir.write("d.ss", nested);
    runProgramArgument(r.p, "p " + r.dir.file("d.ss") + " ");
    EXPECT_FALSE(r.p.leave);  // the terminal's turn
    // Five commands that each fail once; the messages checked below show that a failure does not
    // keep the later ones from running.
    runProgramText(r.p, "frobnicate 3;bb;search WIDELY;tsave;p " + r.dir.file("none.ss"));
    const std::string out = r.output();
    EXPECT_NE(out.find("UNKNOWN COMMAND: frobnicate 3 (TYPE help FOR THE COMMANDS)"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("NO TREES HELD TO SWAP"), std::string::npos) << out;
    EXPECT_NE(out.find("SEARCH: OPTION WIDELY NOT UNDERSTOOD"), std::string::npos) << out;
    EXPECT_NE(out.find("TSAVE NEEDS A FILE NAME"), std::string::npos) << out;
    EXPECT_NE(out.find("CANNOT READ"), std::string::npos) << out;
    EXPECT_EQ(r.p.failures, 5);
}

TEST(SearchProgram, SavesNewickAndNexusByName) {
    ProgramRun r;
    r.dir.write("d.ss", nested);
    // The two saves differ only in the extension of the name, which has to choose the format.
    runProgramArgument(r.p, "p " + r.dir.file("d.ss") + " mh*;tsave " + r.dir.file("t.nwk") +
                                ";tsave " + r.dir.file("t.nex"));
    EXPECT_NE(r.dir.read("t.nwk").find("(A,"), std::string::npos) << r.dir.read("t.nwk");
    EXPECT_NE(r.dir.read("t.nex").find("#NEXUS"), std::string::npos) << r.dir.read("t.nex");
}

}  // namespace
}  // namespace arbrix::search
