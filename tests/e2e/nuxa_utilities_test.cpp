/*
 * Runs the editor on scripted keys and checks what it leaves behind. A test fills a fresh
 * temporary folder, runs the editor on m.ss there, then looks at the exit code, the files written,
 * the transcript or the screen pages that <Shot ...> keys saved. Page checks go by row and column,
 * so a screen line that moves fails them. Where a test runs the editor twice, both runs share the
 * folder, and the second finds what the first left.
 */
#include "core/settings.h"
#include "core/settings_writer.h"
#include "tests/e2e/nuxa_harness.h"

namespace {

using namespace nuxa_e2e;

// Cuts blanks on the right only: those on the left stay and count in a comparison, as in the
// colour dialog's title. A blank row gives an empty string.
std::string trimmedRow(const platform::TextPage& page, int row) {
    std::string s = text(page, row, 0, platform::textColumns);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(NuxaUtilities, SpinWithASeedWritesTheFilesAndShowsTheSeed) {
    e2e::TempFolder dir;
    // Five taxa of four characters; taxon t has state (t + c) % 3 in character c, so T2 reads
    // 2012. The spun files must keep each name with its own row. Their header gives the characters
    // first: 4 5.
    dir.write("m.ss", matrixFile(5, 4));
    const e2e::RunResult r =
        runNuxa(dir, "<F10>SEED 7<Enter>SPIN 3<Enter><Esc><Shot s.txt>qy", {"m.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    for (const char* name : {"spin0.ss", "spin1.ss", "spin2.ss"}) {
        // Stops at a missing file, which read would return as an empty string.
        ASSERT_TRUE(dir.exists(name)) << name;
        EXPECT_TRUE(dir.read(name).starts_with(
            "xread \n'* THIS FILE SPUN FROM NUXA SESSION USING FILE m.ss: SEED = 7\n'4 5\n"));
    }
    EXPECT_FALSE(dir.exists("spin3.ss"));
    // Seed 7 with five taxa: T2 T1 T3 T4 T0.
    EXPECT_NE(dir.read("spin0.ss").find("T2 2012\nT1 1201\nT3 0120\nT4 1201\nT0 0120\n;\n"),
              std::string::npos)
        << dir.read("spin0.ss");
    EXPECT_NE(dir.read("transcript.txt").find("3 SPINOUTS WRITTEN: SEED 7"), std::string::npos);
    EXPECT_NE(dir.read("transcript.txt").find("Create 3 spinouts: seed 7"), std::string::npos);
}

// The dialog opens twice in one run: first it is shot and left with Esc, then Enter takes the 5 it
// offers. Numbering from 0, five spins end with spin4.ss.
TEST(NuxaUtilities, UtilitiesSpinOffersFiveAndEscWritesNothing) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 4));
    const e2e::RunResult r = runNuxa(dir, "<A-u>s<Shot p.txt><Esc><A-u>s<Enter>qy", {"m.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    const auto p = shot(dir, "p.txt");
    EXPECT_EQ(text(p, 11, 12, 25), "ENTER NUMBER OF SPINS:5  ");
    EXPECT_TRUE(dir.exists("spin4.ss"));
    EXPECT_FALSE(dir.exists("spin5.ss"));
}

TEST(NuxaUtilities, F1ShowsHelpPageZeroFromBesideTheProgram) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 4));
    const e2e::RunResult r = runNuxa(dir, "<F1><Shot h.txt><Esc><Shot g.txt>qy", {"m.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    const auto h = shot(dir, "h.txt");
    // Only the two ends of the title are compared, because the folder between them depends on
    // where the program lies.
    EXPECT_TRUE(trimmedRow(h, 0).starts_with("VIEW - FILE: ")) << trimmedRow(h, 0);
    EXPECT_TRUE(trimmedRow(h, 0).ends_with("/share/nuxa/nuxahelp.0")) << trimmedRow(h, 0);
    EXPECT_TRUE(trimmedRow(h, 1).starts_with("NUXA -- THE MATRIX EDITOR: KEYS"));
    EXPECT_EQ(text(shot(dir, "g.txt"), 2, 0, 5), "[0.T0") << "the grid is back after Esc";
}

TEST(NuxaUtilities, HelpFromNuxadirAndAMissingPageSaysSo) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 4));
    dir.write("nuxahelp.0", "our own page\n");
    e2e::RunResult r = runNuxa(dir, "<F1><Shot h.txt><Esc>qy", {"m.ss"}, {"NUXADIR=" + dir.path});
    EXPECT_EQ(trimmedRow(shot(dir, "h.txt"), 1), "our own page");
    // The folder "none" is never created, so no viewer opens and q needs no Esc before it. This
    // run shoots to h.txt again, so the first page has to be read before it starts.
    r = runNuxa(dir, "<F1><Shot h.txt>qy", {"m.ss"}, {"NUXADIR=" + dir.path + "/none"});
    EXPECT_EQ(r.returnCode, 0);
    EXPECT_EQ(trimmedRow(shot(dir, "h.txt"), 24),
              "NO HELP: " + dir.path + "/none/nuxahelp.0 NOT FOUND");
}

TEST(NuxaUtilities, ColourDialogColoursAreInUseAfterEsc) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 4));
    // The colours are saved with the matrix: leaving asks about them (n).
    const e2e::RunResult r = runNuxa(
        dir, "<A-a><Shot d.txt><Right><Up><Esc><Shot g.txt><F10>CLSAVE c.nux<Enter><Esc>qyn",
        {"m.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    const auto d = shot(dir, "d.txt");
    EXPECT_EQ(trimmedRow(d, 0), "                                SET COLORS");
    // Shot before any key changes a colour: this pins the starting 7 that the sum below counts
    // from.
    EXPECT_EQ(text(d, 20, 7, 10), ">>DEF    7");
    const auto g = shot(dir, "g.txt");
    // DEF 7 + Right = 8, Up stays on the top row: the cells now in 8.
    EXPECT_EQ(attr(g, 2, 16), 8);
    EXPECT_NE(dir.read("c.nux").find("CTEXT GRAY;"), std::string::npos) << dir.read("c.nux");
}

TEST(NuxaUtilities, StartupFilesWithUtilityCommandsAndWhatClsaveWroteStartAgain) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 4));
    dir.write("first.nux", "TOP 3;\n");
    dir.write("autonuxa.nux",
              "KEY mine first.nux;\nSPIN 2;\nREGFONT font.sfp 3 12;\nPRINT-INIT abc;\n"
              "MAC GOGO first.nux;\nSEED 7;\nCSP 2;\n");
    e2e::RunResult r =
        runNuxa(dir, "<A-k><Shot k.txt>f<Shot t.txt><F10>CLSAVE saved.nux<Enter><Esc>qy", {"m.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    EXPECT_EQ(text(shot(dir, "k.txt"), 8, 13, 4), "mine");
    // The other tests find the first taxon on row 2; here first.nux has moved it to row 3.
    EXPECT_EQ(text(shot(dir, "t.txt"), 3, 0, 5), "[0.T0") << "the macro's TOP 3";
    ASSERT_TRUE(dir.exists("saved.nux"));
    EXPECT_NE(dir.read("saved.nux").find("PRINT-INIT abc;"), std::string::npos);
    // What CLSAVE wrote becomes the startup file of the second run, so a line that the editor
    // writes but cannot read back would show up there.
    dir.write("autonuxa.nux", dir.read("saved.nux"));
    r = runNuxa(dir, "qy", {"m.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
}

TEST(NuxaUtilities, ViewerFromTheFileMenuAndPrintToAFile) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 4));
    dir.write("notes.txt", "first note\nsecond note\n");
    const e2e::RunResult r = runNuxa(
        dir,
        "<A-f>v<Shot a.txt>notes.txt<Enter><Shot v.txt><Enter><A-p>f<Shot p.txt>out.txt<Enter>qy",
        {"m.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    EXPECT_EQ(text(shot(dir, "a.txt"), 11, 22, 23), "Enter filename to view:");
    const auto v = shot(dir, "v.txt");
    // The title takes row 0, so the two lines of the file stand on rows 1 and 2 and the end mark
    // on row 3.
    EXPECT_EQ(trimmedRow(v, 0), "VIEW - FILE: notes.txt");
    EXPECT_EQ(trimmedRow(v, 2), "second note");
    EXPECT_EQ(trimmedRow(v, 3), " << EOF >>");
    EXPECT_EQ(text(shot(dir, "p.txt"), 11, 22, 34), "Enter File Name for Print Output: ");
    EXPECT_EQ(dir.read("out.txt"), "T0 0120\nT1 1201\nT2 2012\nT3 0120\n");
}

TEST(NuxaUtilities, OpeningANonDataFileSaysSoAndTheEditorGoesOn) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 4));
    dir.write("letters.ss", "xread\n2 2\nA 0x\nB 11\n;\n");
    // The x in the second cell of A makes the file unreadable as data. The matrix in the editor
    // stays unedited, so q needs only its own y and no answer about saving.
    const e2e::RunResult r = runNuxa(dir, "<A-f>oletters.ss<Enter>qy", {"m.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    EXPECT_NE(r.err.find("ENDED GRACEFULLY"), std::string::npos) << r.err;
    EXPECT_NE(
        dir.read("transcript.txt").find("NOT OPENED, THE MATRIX STAYS AS IT WAS: NON-DATA: 'x'"),
        std::string::npos);
}

TEST(NuxaUtilities, TheScreenSaverStartsAfterTheIdleCountAndWithTheEqualsKey) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 4));
    // The key that ends the saver is its own: x does not reach the grid.
    e2e::RunResult r = runNuxa(dir, "<Idle 400003>x<Shot g.txt>qy", {"m.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    EXPECT_NE(
        dir.read("transcript.txt").find("htc ? (* | OGM | BS | DI | ET) : (NUXA | SS | ARBRIX)"),
        std::string::npos)
        << dir.read("transcript.txt");
    EXPECT_EQ(text(shot(dir, "g.txt"), 2, 0, 5), "[0.T0") << "the grid is back, focus unchanged";
    dir.write("scrnsave.dat", "our own line\n");
    // The equals key starts the saver at once, so a short idle time is enough here. As above, x
    // only ends it, and the q after it reaches the editor.
    r = runNuxa(dir, "=<Idle 2>xqy", {"m.ss"}, {"NUXADIR=" + dir.path});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    EXPECT_NE(dir.read("transcript.txt").find("our own line"), std::string::npos);
}

// Every setting away from its default, the printer string too: the editor
// starts on the file as CLSAVE writes it and writes back the same.
TEST(NuxaUtilities, EverySettingChangedStartsTheEditorAndClsaveWritesItBack) {
    core::Settings changed;
    core::resetSettings(changed, core::Flavour::editor);
    const core::SettingsTable& t = core::settingsTable(core::Flavour::editor);
    // Takes the highest value, or the lowest where the highest is already the default. With a
    // range of 0 to 1, a default of 1 becomes 0 and a default of 0 becomes 1, so the value stays
    // in range and still differs.
    for (const auto& row : t.integers)
        changed.*row.field = row.byDefault != row.highest ? row.highest : row.lowest;
    for (const auto& row : t.reals)
        changed.*row.field = row.byDefault != row.highest ? row.highest : row.lowest;
    // The remainder keeps a colour within 0 to 15 while moving it off its default: 15 becomes 0
    // here, and 14 becomes 1 in the next loop.
    for (const auto& row : t.colourRoles) changed.*row.field = (row.byDefault + 1) % 16;
    for (const auto& row : t.stateColours) changed.*row.field = (row.byDefault + 3) % 16;
    changed.henpath = "/opt/ss";
    changed.pinit = "(s3T";
    changed.taxa = changed.chars = 4;  // these follow the matrix read
    const std::string lines = core::settingsLines(changed, core::Flavour::editor);
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 4));
    dir.write("autonuxa.nux", lines);
    const e2e::RunResult r = runNuxa(dir, "<F10>CLSAVE back.nux<Enter><Esc>qy", {"m.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    // The whole text is compared, so the order and layout of the lines count as well as the
    // values.
    EXPECT_EQ(dir.read("back.nux"), lines);
}

TEST(NuxaUtilities, TypedViewSparseAndJock) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 6));
    dir.write("notes.txt", "first note\nsecond note\n");
    // VIEW puts the first line of the file under a title, while SPARSE starts on row 0 and shows
    // the next line there after Enter. SEED comes before JOCK so that the weights repeat from run
    // to run. They count as an edit, hence the n after qy.
    const e2e::RunResult r =
        runNuxa(dir,
                "<F10>VIEW notes.txt<Enter><Shot v.txt><Esc>"
                "SPARSE notes.txt<Enter><Shot s1.txt><Enter><Shot s2.txt><Enter>"
                "SEED 7<Enter>JOCK<Enter><Esc><A-x><Right><Shot j.txt>qyn",
                {"m.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    EXPECT_EQ(trimmedRow(shot(dir, "v.txt"), 1), "first note");
    EXPECT_EQ(trimmedRow(shot(dir, "s1.txt"), 0), "first note");
    EXPECT_EQ(trimmedRow(shot(dir, "s2.txt"), 0), "second note");
    // Seed 7 on six characters: weights 1 2 1 1 1 0; the information box of
    // character 1 says /2.
    EXPECT_NE(trimmedRow(shot(dir, "j.txt"), 2).find("Char(1) /2"), std::string::npos)
        << trimmedRow(shot(dir, "j.txt"), 2);
}

}  // namespace
