#include "tests/e2e/nuxa_harness.h"

#include <filesystem>

namespace {

using namespace nuxa_e2e;

TEST(NuxaMenu, FileExitAnsweredWithEscEndsWithoutSaving) {
    e2e::TempFolder dir;
    const std::string data = matrixFile(4, 5);
    dir.write("m.ss", data);
    // Nothing follows the Esc, so that key alone has to end the run.
    const e2e::RunResult r = runNuxa(dir, "<A-f>x<Shot s.txt><Esc>", {"m.ss"});
    EXPECT_EQ(r.returnCode, 0);
    EXPECT_EQ(text(shot(dir, "s.txt"), 11, 12, 18), "SAVE CURRENT FILE?");
    EXPECT_EQ(dir.read("m.ss"), data);
}

TEST(NuxaMenu, FileExitAnsweredYesSaves) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 5));
    const e2e::RunResult r = runNuxa(dir, "9<A-f>xy", {"m.ss"});
    EXPECT_EQ(r.returnCode, 0);
    const std::string saved = dir.read("m.ss");
    // The 9 typed on taxon 0's first character turns its row from 01201 into 91201.
    EXPECT_NE(saved.find("T0 91201\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("SAVED FROM NUXA SESSION USING FILE m.ss"), std::string::npos);
}

TEST(NuxaMenu, SaveAsByItsHotLetter) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 5));
    const e2e::RunResult r = runNuxa(dir, "<A-f>acopy.ss<Enter><Shot s.txt>qy", {"m.ss"});
    EXPECT_EQ(r.returnCode, 0);
    ASSERT_TRUE(dir.exists("copy.ss"));
    // The header gives characters before taxa: 5 4 is five characters by four taxa.
    EXPECT_TRUE(dir.read("copy.ss").starts_with("xread\n'Test matrix'\n5 4\n"));
    // The bottom line now shows the new name, so the copy has become the current file.
    EXPECT_EQ(text(shot(dir, "s.txt"), 24, 0, 8), "copy.ss-");
}

TEST(NuxaMenu, UpFromTheFirstItemChoosesTheLast) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 5));
    const e2e::RunResult r =
        runNuxa(dir, "<A-f><Up><Shot a.txt><Enter><Shot b.txt><Esc>qy", {"m.ss"});
    EXPECT_EQ(r.returnCode, 0);
    const auto a = shot(dir, "a.txt");
    EXPECT_EQ(text(a, 14, 1, 5), " >New");
    // The text checked above starts in column 1, so column 3 is the N of New.
    EXPECT_EQ(attr(a, 14, 3), 79);
    EXPECT_EQ(text(shot(dir, "b.txt"), 11, 7, 27), "ENTER FILE NAME TO CREATE: ");
}

TEST(NuxaMenu, OptionsThenRangeActivateAndDeactivateTaxa) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(5, 5));
    // Deactivate all, then activate the selected taxon 1 only.
    const e2e::RunResult r = runNuxa(dir, "<A-o>d*<Down>s<A-o>a(<Shot s.txt>qyn", {"m.ss"});
    EXPECT_EQ(r.returnCode, 0);
    const auto s = shot(dir, "s.txt");
    EXPECT_EQ(text(s, 2, 0, 5), "]0.T0");
    EXPECT_EQ(text(s, 3, 0, 5), "[1*T1");
    EXPECT_EQ(text(s, 6, 0, 5), "]4.T4");
}

// The prompts ask for taxa first and characters second, but the screen shows characters first.
// Answers 2 and 500 therefore show as 200 4: the taxa are raised to 4 and the characters cut to
// 200. Cancelling both prompts gives the smallest matrix, 1 by 4.
TEST(NuxaMenu, NewMatrixHoldsTheCountsToTheirLimits) {
    struct Case {
        const char* name;
        std::string answers;
        std::string counts;
    };
    const Case cases[] = {
        {"2 and 500",                "2<Enter>500<Enter>", "200 4"},
        {"a cancelled first prompt", "<Esc><Esc>",         "1 4"  },
        {"12 and 30",                "12<Enter>30<Enter>", "30 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::TempFolder dir;
        dir.write("m.ss", matrixFile(5, 5));
        const e2e::RunResult r =
            runNuxa(dir, "<A-f>nnew.ss<Enter>" + c.answers + "<Shot s.txt>qy", {"m.ss"});
        EXPECT_EQ(r.returnCode, 0);
        const auto s = shot(dir, "s.txt");
        // The added space makes the match end with the count, so that 30 12 cannot pass for 30
        // 120.
        EXPECT_EQ(text(s, 1, 0, static_cast<int>(c.counts.size()) + 1), c.counts + " ");
        EXPECT_EQ(text(s, 2, 0, 9), "[0.TAXON0");
        EXPECT_EQ(text(s, 24, 0, 6), "new.ss");
    }
}

TEST(NuxaMenu, OpenAndNewRefuseMissingAndExistingFiles) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 5));
    // The Enter after each screenshot dismisses the message, so that the next keys reach the
    // editor.
    const e2e::RunResult r = runNuxa(
        dir, "<A-f>onone.ss<Enter><Shot a.txt><Enter><A-f>nm.ss<Enter><Shot b.txt><Enter>qy",
        {"m.ss"});
    EXPECT_EQ(r.returnCode, 0);
    EXPECT_EQ(text(shot(dir, "a.txt"), 11, 2, 19), "FILE DOES NOT EXIST");
    EXPECT_EQ(text(shot(dir, "b.txt"), 11, 2, 27), "FILE EXISTS - CANNOT CREATE");
}

TEST(NuxaMenu, ASaveAsNotMadeKeepsTheDataFileName) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 5));
    dir.write("other.ss", "keep me\n");
    // Into a folder that is not there, then over a file the user declines
    // to write over; eXit then saves into the data file itself.
    const e2e::RunResult r = runNuxa(
        dir, "9<A-f>anodir/x.ss<Enter><Shot a.txt><A-f>aother.ss<Enter>n<Shot b.txt><A-f>xy",
        {"m.ss"});
    EXPECT_EQ(r.returnCode, 0);
    // The failed save names the file and why; the declined one says NOT.
    for (const char* name : {"a.txt", "b.txt"}) {
        SCOPED_TRACE(name);
        const auto s = shot(dir, name);
        const std::string row = text(s, 24, 0, 80);
        if (name == std::string("a.txt")) {
            EXPECT_EQ(row.rfind("NOT: ", 0), 0u) << row;  // in sight until the next key
            EXPECT_NE(row.find("x.ss: NO SUCH FILE OR DIRECTORY"), std::string::npos) << row;
        } else {
            EXPECT_EQ(text(s, 24, 0, 5), "NOT  ");
        }
        EXPECT_EQ(text(s, 2, 0, 5), "[0.T0");
    }
    EXPECT_EQ(dir.read("other.ss"), "keep me\n");
    EXPECT_NE(dir.read("m.ss").find("T0 91201\n"), std::string::npos);
}

// A data file saved where a start reads settings would run as the user's
// own commands next time: the user is asked first, and a no keeps the
// settings file, the data file's name and the editor as they were.
TEST(NuxaMenu, ASaveToASettingsFilesNameIsAskedFirst) {
    e2e::TempFolder dir;
    dir.write("m.arx", matrixFile(4, 5));
    dir.write("autonuxa.nux", "TSPACE 2;\n");
    const e2e::RunResult r = runNuxa(dir,
                                     "9<A-f>aautonuxa.nux<Enter><Shot ask.txt>n<Shot no.txt>"
                                     "<F10>SAVE autonuxa.nux<Enter>n<Esc>"
                                     "<A-f>am.nux<Enter><Shot new.txt>y"
                                     "<A-f>xy<Shot exit.txt>n<Shot kept.txt><A-f>xn",
                                     {"m.arx"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    EXPECT_EQ(text(shot(dir, "ask.txt"), 11, 11, 69),
              "autonuxa.nux IS A SETTINGS FILE: write a data file over it? (y or n):");
    EXPECT_EQ(text(shot(dir, "no.txt"), 24, 0, 4), "NOT ");
    EXPECT_EQ(dir.read("autonuxa.nux"), "TSPACE 2;\n");
    // A new name: asked once, and written.
    EXPECT_EQ(text(shot(dir, "new.txt"), 11, 12, 65),
              "m.nux IS A SETTINGS FILE NAME: write a data file there? (y or n):");
    EXPECT_TRUE(e2e::contains(dir.read("m.nux"), "T0 91201\n")) << dir.read("m.nux");
    // Save and eXit into the data file, now m.nux: declined, the editor stays
    // with the edit.
    EXPECT_TRUE(e2e::contains(text(shot(dir, "exit.txt"), 11, 0, 80), "m.nux IS A SETTINGS FILE:"));
    const auto kept = shot(dir, "kept.txt");
    EXPECT_EQ(text(kept, 24, 0, 4), "NOT ");
    EXPECT_EQ(text(kept, 2, 15, 5), "91201");
}

TEST(NuxaMenu, AnExitSaveThatFailsKeepsTheEditorOpen) {
    e2e::TempFolder dir;
    std::filesystem::create_directory(dir.path + "/d");
    dir.write("d/m.ss", matrixFile(4, 5));
    // The data file's folder goes away behind the editor's back.
    const e2e::RunResult r =
        runNuxa(dir, "9<F10>DOS rm -r d<Enter><Enter><Esc><A-f>xy<Shot a.txt>qyn", {"d/m.ss"});
    EXPECT_EQ(r.returnCode, 0);
    const auto a = shot(dir, "a.txt");
    const std::string row = text(a, 24, 0, 80);
    EXPECT_EQ(row.rfind("NOT: ", 0), 0u) << row;
    EXPECT_NE(row.find("m.ss: NO SUCH FILE OR DIRECTORY"), std::string::npos) << row;
    EXPECT_EQ(text(a, 2, 15, 5), "91201");  // the edit is still there
}

TEST(NuxaMenu, AFileThatDoesNotReadLeavesTheOpenMatrixAsItWas) {
    struct Case {
        const char* name;
        std::string file, text;
        std::string keys;  // after the name: an error waits for Enter on the console first
        std::string why;   // the message after the file's name
    };
    // clang-format off
    const Case cases[] = {
        {"a letter in a row", "bad.ss", "xread\n3 4\nA 01x\nB 011\nC 000\nD 111\n;\n", "",
         "NON-DATA: 'x' ENCOUNTERED IN DATA FOR TAXON 0"},
        {"a letter state without its count", "bad.tnt",
         "xread\n3 4\nA 01A\nB 011\nC 000\nD 111\n;\n", "<Enter>",
         "ERROR 14: XREAD : XREAD @ A  LINE 3, TAXON A: STATE 'A' (10) NEEDS \"nstates num 11;\" "
         "BEFORE xread"},
        {"an error after the matrix", "bad.ss",
         "xread\n3 4\nA 012\nB 011\nC 000\nD 111\n;\nccode + 9;\n", "<Enter>",
         "ERROR 15: SCOPE OUT OF BOUNDS : CCODE @ ;  LINE 8, KEYWORD ccode"},
        {"no matrix at all", "bad.ss", "ccode + 0;\n", "", "NO xread IN IT"},
        {"a folder (no text: made as one)", "dir.ss", "", "", "dir.ss IS A FOLDER, NOT A DATA FILE"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::TempFolder dir;
        dir.write("m.ss", matrixFile(4, 5));
        if (c.text.empty())
            std::filesystem::create_directory(dir.file(c.file));
        else
            dir.write(c.file, c.text);
        // An edit first, let go at the question before the file is read: it
        // stays all the same, since the open matrix stays.
        const e2e::RunResult r = runNuxa(dir,
                                         "9<A-f>on" + c.file + "<Enter>" + c.keys +
                                             "<Shot a.txt><F10>SAVE out.ss<Enter><Esc>qyn",
                                         {"m.ss"});
        EXPECT_EQ(r.returnCode, 0) << r.err;
        const auto a = shot(dir, "a.txt");
        EXPECT_EQ(text(a, 2, 0, 5), "[0.T0");
        EXPECT_EQ(text(a, 2, 15, 5), "91201");
        std::string message;
        for (int row = 20; row < 25; ++row) {
            std::string line = text(a, row, 0, 80);
            if (!line.starts_with("FILE") && message.empty()) continue;
            while (line.ends_with(' ')) line.pop_back();
            message += (message.empty() ? "" : " ") + line;
        }
        // Rows are broken at blanks: compared with every run of blanks as one.
        const auto words = [](std::string t) {
            for (std::size_t at; (at = t.find("  ")) != std::string::npos;) t.erase(at, 1);
            return t;
        };
        EXPECT_TRUE(words(message).starts_with(
            words("FILE " + c.file + " NOT OPENED, THE MATRIX STAYS AS IT WAS: " + c.why)))
            << message;
        EXPECT_NE(dir.read("out.ss").find("T0 91201\n"), std::string::npos) << dir.read("out.ss");
        EXPECT_NE(dir.read("out.ss").find("USING FILE m.ss"), std::string::npos)
            << "still the data file's name";
    }
}

}  // namespace
