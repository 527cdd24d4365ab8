/*
 * Checks the file viewer, the line-at-a-time display, the colour dialog and the screen saver by
 * playing a key script to each and comparing the screen text. Shots in the script catch the pages
 * in between, and the checks run after the call has returned. Texts to be shown are written to
 * temporary files that go at the end of the test, and fixed seeds make the screen saver's places
 * repeatable.
 */
#include "nuxa/utils/viewer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "nuxa/utils/colour_dialog.h"
#include "nuxa/utils/screen_saver.h"
#include "nuxa/utils/utils_test_support.h"

namespace nuxa {
namespace {

namespace fs = std::filesystem;
using test::ScriptedScreen;
using test::trimmed;

struct TempFile {
    fs::path path;
    explicit TempFile(const std::string& text) {
        // The process id keeps parallel runs apart, and the object's address keeps apart two files
        // alive in one process.
        path = fs::temp_directory_path() / ("nuxa_view_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::ofstream(path, std::ios::binary) << text;
    }
    ~TempFile() { fs::remove(path); }
};

// Eighty lines; line 2 runs to 100 characters and takes two rows, line 4
// holds a tab.
std::string eightyLines() {
    std::string text;
    for (int i = 1; i <= 80; ++i) {
        if (i == 2)
            text += "L2" + std::string(98, 'x') + "\n";
        else if (i == 4)
            text += "L4 ab\tcd\n";
        else
            text += "line " + std::to_string(i) + "\n";
    }
    return text;
}

TEST(Viewer, PagesForwardAndBackAndEndsAfterTheEndOfFile) {
    TempFile file(eightyLines());
    // The second PgUp is pressed on page 1 already, so the next Enter leads to page 2; x, like any
    // plain key, goes on to page 3 and Enter to page 4. That page holds the end of the file, so
    // the last Enter closes the viewer.
    ScriptedScreen t(
        "<Shot p1><Enter><Shot p2><PgUp><Shot back><PgUp><Shot first><Enter>x<Enter><Shot p4>"
        "<Enter>");
    ASSERT_TRUE(view_file(t.screen, file.path.string()));

    const auto& p1 = t.shots["p1"];
    EXPECT_EQ(trimmed(p1[0]), "VIEW - FILE: " + file.path.string());
    EXPECT_EQ(p1[1], "line 1" + std::string(74, ' '));
    // A row takes 79 characters of the text, here "L2" and 77 of the x's, and the last column
    // stays blank; the other 21 go to the next row.
    EXPECT_EQ(p1[2], "L2" + std::string(77, 'x') + " ");
    EXPECT_EQ(trimmed(p1[3]), std::string(21, 'x')) << "the rest of a long line";
    EXPECT_EQ(trimmed(p1[5]), "L4 ab") << "a tab ends what is shown";
    EXPECT_EQ(trimmed(p1[23]), "line 22");
    EXPECT_EQ(trimmed(p1[24]), "Page 1:  HIT ENTER TO CONTINUE, ESC TO EXIT, OR PgUp");
    EXPECT_EQ(t.attr(24, 9), t.screen.colours.hilight);

    EXPECT_EQ(trimmed(t.shots["p2"][1]), "line 23");
    EXPECT_EQ(trimmed(t.shots["p2"][24]).substr(0, 7), "Page 2:");
    EXPECT_EQ(t.shots["back"], p1) << "PgUp goes back a page";
    EXPECT_EQ(t.shots["first"], p1) << "PgUp on the first page shows it again";

    const auto& p4 = t.shots["p4"];
    EXPECT_EQ(trimmed(p4[1]), "line 69");
    EXPECT_EQ(trimmed(p4[12]), "line 80");
    EXPECT_EQ(trimmed(p4[13]), " << EOF >>");
    EXPECT_EQ(trimmed(p4[14]), "");
    EXPECT_EQ(trimmed(p4[23]), "");
}

TEST(Viewer, EscClosesAndAMissingFileShowsNothing) {
    TempFile file(eightyLines());
    ScriptedScreen t("<Esc>");
    EXPECT_TRUE(view_file(t.screen, file.path.string()));
    EXPECT_FALSE(platform::inputExhausted(t.input)) << "Esc was the only key read";
    ScriptedScreen none("");
    EXPECT_FALSE(view_file(none.screen, "/nonexistent/file"));
    EXPECT_EQ(trimmed(none.row(0)), "");
    // show_help clears the screen before it tries the file, then hands on the viewer's false.
    EXPECT_FALSE(show_help(none.screen, "/nonexistent", 0));
    EXPECT_EQ(help_page_path("/opt/nuxa", 3), "/opt/nuxa/nuxahelp.3");
}

TEST(Sparse, EachLineOnTheTopRowUntilEnterThenTheNext) {
    TempFile file("first line\nsecond\n");
    // The typed "ok" is thrown away; Enter alone brings the next line, and the second Enter meets
    // the end of the file.
    ScriptedScreen t("<Shot a>ok<Enter><Shot b><Enter>");
    ASSERT_TRUE(show_lines(t.screen, file.path.string()));
    EXPECT_EQ(trimmed(t.shots["a"][0]), "first line");
    EXPECT_EQ(trimmed(t.shots["b"][0]), "second");
    EXPECT_EQ(t.attr(0, 0), t.screen.colours.hilight);
}

TEST(ColourDialog, ChartRolesAndArrowKeysSetTheCurrentRole) {
    // Right twice on DEF (7 -> 9), Down (9 -> 25), Tab to HIL, Up (31 -> 15).
    ScriptedScreen t("<Shot start><Right><Right><Down><Shot moved><Tab><Up><Shot hil><Esc>");
    ColourRole role = ColourRole::text;
    colour_dialog(t.screen, role);
    // Left and right change the number by 1, up and down by 16, a whole row of the chart.
    EXPECT_EQ(t.screen.colours.text, 25);
    EXPECT_EQ(t.screen.colours.hilight, 15);
    EXPECT_EQ(role, ColourRole::hilight) << "the next dialog starts on the role edited last";

    const auto& start = t.shots["start"];
    EXPECT_EQ(trimmed(start[0]), "                                SET COLORS");
    EXPECT_EQ(start[2].substr(6, 8), " X   X  ");
    EXPECT_EQ(start[20].substr(7, 10), ">>DEF    7");
    EXPECT_EQ(start[22].substr(9, 8), "HIL   31");
    EXPECT_EQ(start[24].substr(40, 8), "TAX   15");
    EXPECT_EQ(start[20].substr(60, 8), "OFF    0");
    // DEF 7: row 0, column 7 of the chart.
    EXPECT_EQ(start[2].substr(34, 3), "DEF");
    EXPECT_EQ(start[2].substr(70, 3), "<<<");
    EXPECT_EQ(start[10].substr(34, 3), "DEF");
    EXPECT_EQ(start[14].substr(34, 12), "COLOR OF DEF");

    const auto& moved = t.shots["moved"];
    // A chart cell is four screen columns wide from column 6, and chart row 0 is screen row 2. So
    // 25 stands on row 2 + 1 and at column 6 + 4 * 9 = 42, where 7 stood at 34.
    EXPECT_EQ(moved[3].substr(42, 3), "DEF") << "25: row 1, column 9";
    EXPECT_EQ(moved[2].substr(34, 3), " X ") << "the old place is a chart cell again";
    EXPECT_EQ(moved[20].substr(7, 10), ">>DEF   25");
    const auto& hil = t.shots["hil"];
    EXPECT_EQ(hil[22].substr(7, 10), ">>HIL   15");
    EXPECT_EQ(hil[20].substr(7, 2), "  ");
}

TEST(ScreenSaver, ShowsTheTextInTurnUntilAKeyAndReadsIt) {
    TempFile file("first\nsecond\n");
    ScriptedScreen t("<Idle 2><Shot a><Idle 2><Shot b>x");
    RandomSource r;
    seed_random(r, 7);
    screen_saver(t.screen, r, file.path.string());
    EXPECT_FALSE(platform::keyWaiting(t.input)) << "the x was read";
    // Seed 7: row 19564 / 1365 = 14, column 9806 / 468 = 20.
    EXPECT_EQ(t.shots["a"][14].substr(20, 5), "first");
    EXPECT_EQ(t.shots["a"][1], std::string(80, ' '));

    ScriptedScreen fixed("<Idle 1><Shot a>x");
    seed_random(r, 7);
    screen_saver(fixed.screen, r, "/nonexistent/scrnsave.dat");
    EXPECT_EQ(fixed.shots["a"][14].substr(20, 53), screenSaverFallback);
    // Seed 2: row 0, column 48; a line of 53 would run past column 79 there,
    // so it moves left to column 27.
    ScriptedScreen shifted("<Idle 1><Shot a>x");
    seed_random(r, 2);
    screen_saver(shifted.screen, r, "/nonexistent/scrnsave.dat");
    // Without a length, substr runs to the row's end, so this also proves that the text ends
    // exactly at the right edge.
    EXPECT_EQ(shifted.shots["a"][0].substr(27), screenSaverFallback);
    EXPECT_EQ(fixed.attr(14, 20), 7) << "cleared after its second";
}

}  // namespace
}  // namespace nuxa
