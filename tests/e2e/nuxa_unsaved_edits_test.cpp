// Leaving a matrix with edits not in a file asks first: q, File Open and
// File New; eXit keeps its own question.

#include "tests/e2e/nuxa_harness.h"

namespace nuxa_e2e {
namespace {

using e2e::contains;

// Looked for in the transcript, which covers the whole run, so a question that was asked and
// answered long before the end still counts.
constexpr const char* question = "MATRIX EDITED: SAVE CURRENT FILE FIRST? (y or n)";

TEST(NuxaUnsavedEdits, LeavingAnEditedMatrixAsksWhetherToSaveItFirst) {
    struct Case {
        const char* what;
        std::string keys;
        bool asked;
        bool saved;     // m.ss holds the edit
        bool leftOpen;  // the editor still runs after the answer (it ends with 99)
    };
    // clang-format off
    const Case cases[] = {
        {"q with no edit asks nothing",            "qy",                                    false, false, false},
        {"q, then y saves and leaves",             "9qyy",                                  true,  true,  false},
        {"q, then n leaves without saving",        "9qyn",                                  true,  false, false},
        {"q, then Esc stays",                      "9qy<Esc>",                              true,  false, true},
        {"an edit saved already asks nothing",     "9<A-f>sy<Esc>qy",                       false, true,  false},
        {"File Open, then n opens the other file", "9<A-f>onother.ss<Enter>qy",             true,  false, false},
        {"File New, then Esc keeps the edit",      "9<A-f>n<Esc>",                          true,  false, true},
        {"File New, then y saves first",           "9<A-f>nynew.ss<Enter><Enter><Enter>qy", true,  true,  false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::TempFolder dir;
        const std::string data = matrixFile(4, 5);
        dir.write("m.ss", data);
        dir.write("other.ss", matrixFile(5, 5));
        const e2e::RunResult r = runNuxa(dir, c.keys, {"m.ss"});
        EXPECT_EQ(r.returnCode, c.leftOpen ? 99 : 0) << r.err;
        EXPECT_EQ(contains(dir.read("transcript.txt"), question), c.asked);
        const std::string after = dir.read("m.ss");
        EXPECT_EQ(contains(after, "T0 9"), c.saved) << after;
        if (!c.saved) {
            EXPECT_EQ(after, data);
        }
    }
}

TEST(NuxaUnsavedEdits, ASaveThatFailsKeepsTheEditorAndTheEdit) {
    e2e::TempFolder dir;
    std::filesystem::create_directory(dir.path + "/d");
    dir.write("d/m.ss", matrixFile(4, 5));
    // The data file's folder goes away behind the editor's back.
    const e2e::RunResult r =
        runNuxa(dir, "9<F10>DOS rm -r d<Enter><Enter><Esc>qyy<Shot a.txt>qyn", {"d/m.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    const auto a = shot(dir, "a.txt");
    const std::string row = text(a, 24, 0, 80);
    EXPECT_EQ(row.rfind("NOT: ", 0), 0u) << row;
    EXPECT_NE(row.find("m.ss: NO SUCH FILE OR DIRECTORY"), std::string::npos) << row;
    EXPECT_EQ(text(a, 2, 15, 5), "91201");
}

}  // namespace
}  // namespace nuxa_e2e
