// nuxa on a real terminal: an 80 x 25 tmux window driven with send-keys and
// read back with capture-pane.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/e2e/nuxa_harness.h"

namespace {

using namespace nuxa_e2e;

// Runs a command line through popen, and so through /bin/sh, and returns what it wrote to standard
// output, newlines included. It blocks until the command closes its output and pclose has
// collected it. The exit status is dropped and a failed popen gives an empty string, so callers
// learn of trouble from the text alone: haveTmux looks for a path in it, and capture turns an
// empty answer into blank rows.
std::string shell(const std::string& command) {
    std::string out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

// Owns one detached tmux server with the editor running in its single pane. The constructor starts
// it, keys types into it, capture reads the screen back and the destructor kills it. The editor
// runs on its own time: sending keys returns before it has acted on them, so a test waits for text
// or a file after sending and before it looks. When the editor ends, its exit status goes to
// rc.txt in the test's folder, which is how the tests see the end.
struct TmuxWindow {
    // One server per window: a window made right after another one closed
    // would otherwise meet the old server while it exits.
    std::string socket =
        "nuxa_e2e_" + std::to_string(::getpid()) + "_" +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    // Held by reference, so the folder must outlive the window. The tests declare the folder first
    // and the window after it; destruction runs the other way round, and the server is killed
    // before the folder object goes.
    e2e::TempFolder& dir;
    // The height capture fills its answer up to. It must follow the real pane: resize updates it,
    // and a row number passed to waitFor has to be below it.
    int paneRows = 25;

    // `environment` is put before the program; the error stream goes to
    // err.txt unless `errorsOnTerminal`.
    TmuxWindow(e2e::TempFolder& folder, int columns, const std::string& arguments, int rows = 25,
               const std::string& environment = "", bool errorsOnTerminal = false)
        : dir(folder), paneRows(rows) {
        // Two shells read this text. The one started by popen sees it inside double quotes, where
        // \$? becomes a plain $?; the pane's shell expands that after the editor ends, giving the
        // editor's status and not an earlier one. The single quotes pass through the first shell
        // and guard the paths in the second. Whatever is in environment follows env as NAME=value
        // words. The sleep keeps the pane open after the editor has ended, so its last screen can
        // still be captured.
        const std::string run = "cd '" + dir.path + "' && env TERM=tmux-256color LANG=C.UTF-8 " +
                                environment + " '" + std::string(NUXA_EXE) + "' " + arguments +
                                (errorsOnTerminal ? "" : " 2>err.txt") +
                                "; echo \\$? > rc.txt; sleep 30";
        // A detached session draws no status line: the pane has all the rows.
        shell(tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
                   " \"" + run + "\""));
    }
    // Takes one look at the pane and searches it row by row, so text broken over two rows is not
    // found. It does not wait: a caller expecting text to come or go polls it. It serves where the
    // row depends on the terminal's size, the length of a message or another program's output.
    bool anyRowHolds(const std::string& text) const {
        for (const auto& row : capture())
            if (row.find(text) != std::string::npos) return true;
        return false;
    }
    // Runs also when an ASSERT leaves the test early, so a failed test does not leave its editor
    // and the pane's sleep behind. The error stream is dropped because the server may have gone
    // already, and then there is nothing to kill.
    ~TmuxWindow() { shell(tmux("kill-server") + " 2>/dev/null"); }

    // Puts together a command for this window's own server: -L picks the socket, and /dev/null as
    // the configuration file keeps a user's tmux settings, such as other key bindings or a status
    // line, out of the test.
    std::string tmux(const std::string& args) const {
        return "tmux -L " + socket + " -f /dev/null " + args;
    }
    // Splits the pane's text at newlines into one string per row, without the newlines. The
    // strings are UTF-8, so a position in a row counts bytes: a box character takes three. The
    // answer has paneRows entries whatever tmux printed, which lets callers index a row without a
    // check of their own.
    std::vector<std::string> capture() const {
        const std::string text = shell(tmux("capture-pane -p -t 0"));
        std::vector<std::string> rows;
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = text.find('\n', at);
            rows.push_back(text.substr(at, end - at));
            // Text without a closing newline ends here. Without the break, npos + 1 would wrap
            // round to 0 and the loop would start again from the first row, without end.
            if (end == std::string::npos) break;
            at = end + 1;
        }
        // Fills up with empty rows, or cuts extra ones. If tmux printed nothing, because the
        // server is not up yet or has gone, a 25-row window still gives 25 empty strings, so
        // waitFor's index stays inside the vector and the poll simply goes on.
        rows.resize(static_cast<std::size_t>(paneRows));
        return rows;
    }
    // The text goes unquoted into a shell line, then tmux takes it word by word: a word that is a
    // key name (Enter, M-f, C-z) is that key, another word is typed letter by letter. So "Right
    // Right 7" is three keys, while "'TOP 4' Enter" needs its inner quotes to keep the blank,
    // which would otherwise only part two words. Characters special to the shell, such as * in a
    // longer word, need the quotes too.
    void keys(const std::string& k) const { shell(tmux("send-keys -t 0 " + k)); }
    void resize(int columns, int rows) {
        shell(tmux("resize-window -t 0 -x " + std::to_string(columns) + " -y " +
                   std::to_string(rows)));
        // Later captures are now filled to the new height. Growing from 24 to 43 rows without this
        // would leave vectors of 24 strings, and waitFor(42, ...) would read past their end.
        paneRows = rows;
    }
    // Polls the pane until `row` holds `text`, up to a deadline. Rows come
    // as UTF-8, so the box and line characters take several bytes.
    bool waitFor(int row, const std::string& text) const {
        // A steady clock, so a change of the system's time neither cuts the wait short nor
        // stretches it. The ten seconds are spent only when the text does not come; otherwise the
        // wait ends at the first look that finds it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // A fresh capture for each look. The text may have stood there before the keys were
            // sent, and then this succeeds at once and proves nothing, so callers name text that
            // the keys themselves bring to that row.
            if (capture()[row].find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Waits until the file exists and holds something. Both matter for rc.txt: the shell creates
    // it empty when it opens the redirection and echo writes the number a moment later, so a test
    // that went by existence alone could read an empty string instead of "0\n". Once rc.txt has
    // its text the editor has ended, and what it wrote to err.txt can be read as well.
    bool waitForFile(const std::string& name) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (dir.exists(name) && !dir.read(name).empty()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

// Asks the shell where tmux is. With none on the PATH the command prints nothing and the tests
// skip themselves instead of failing.
bool haveTmux() {
    return shell("command -v tmux").find("tmux") != std::string::npos;
}

// One session from start to exit: the first screen, an edit, a typed command, a save under another
// name and the way out. Row 1 gives the counts as characters then taxa, "5 4 " for four taxa of
// five characters, and the taxa begin on row 2, so T1 with its 12012 is on row 3.
TEST(NuxaTmux, TheGridOnARealTerminal) {
    if (!haveTmux()) GTEST_SKIP() << "no tmux";
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 5));
    TmuxWindow w(dir, 80, "m.ss");
    ASSERT_TRUE(w.waitFor(24, "m.ss----")) << w.capture()[24];
    auto rows = w.capture();
    EXPECT_EQ(rows[1].substr(0, 4), "5 4 ");
    EXPECT_NE(rows[1].find("╔10"), std::string::npos);
    EXPECT_EQ(rows[2].substr(0, 5), "[0.T0");
    EXPECT_NE(rows[3].find("│12012"), std::string::npos);
    EXPECT_EQ(rows[0].substr(0, 25), "File   Edit   Ss   Arbrix");

    // Two steps right put the cursor on the third cell, and the digit replaces it: T0 goes from
    // 01201 to 01701. The bars on both sides in the check show that the row kept its five cells.
    w.keys("Right Right 7");
    EXPECT_TRUE(w.waitFor(2, "│01701│")) << w.capture()[2];

    w.keys("F10");
    ASSERT_TRUE(w.waitFor(22, "ENTER COMMAND: "));
    // With TOP 4 the first taxon is drawn on row 4 instead of row 2. Enter runs the command and
    // leaves the prompt open for another; Escape closes it.
    w.keys("'TOP 4' Enter Escape");
    EXPECT_TRUE(w.waitFor(4, "[0.T0")) << w.capture()[4];

    w.keys("M-f");
    EXPECT_TRUE(w.waitFor(2, "Save")) << w.capture()[2];
    w.keys("a");  // save As
    ASSERT_TRUE(w.waitFor(11, "Enter filename to save:")) << w.capture()[11];
    w.keys("copy.ss Enter");
    // The status line shows the new name once the save has been made, so the file is read after
    // that and not while it may still be missing. From here copy.ss is the data file and the edit
    // is saved in it, which is why the exit below asks one question and not a second about saving.
    ASSERT_TRUE(w.waitFor(24, "copy.ss-")) << w.capture()[24];
    EXPECT_NE(dir.read("copy.ss").find("T0 01701\n"), std::string::npos);
    w.keys("q");
    ASSERT_TRUE(w.waitFor(11, "ARE YOU SURE YOU WANT TO EXIT?"));
    w.keys("y");
    ASSERT_TRUE(w.waitForFile("rc.txt"));
    EXPECT_EQ(dir.read("rc.txt"), "0\n");
    EXPECT_NE(dir.read("err.txt").find("RETURN CODE: 0"), std::string::npos);
    EXPECT_EQ(dir.read("m.ss"), matrixFile(4, 5));  // the data file itself untouched
}

// At 70 columns no grid is drawn, so there is no row to wait for: the test waits for the exit
// status instead. The error stream went to err.txt, where the message must name the 80 columns
// needed.
TEST(NuxaTmux, ANarrowTerminalIsRefusedWithAClearMessage) {
    if (!haveTmux()) GTEST_SKIP() << "no tmux";
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 5));
    TmuxWindow w(dir, 70, "m.ss");
    ASSERT_TRUE(w.waitForFile("rc.txt"));
    EXPECT_EQ(dir.read("rc.txt"), "255\n");
    EXPECT_NE(dir.read("err.txt").find("80"), std::string::npos) << dir.read("err.txt");
}

// The status line is the last row whatever the height; 80 x 24 gives up one
// row of taxa, a larger terminal shows more taxa, more characters and the
// whole names, and menus and dialogs keep their places.
TEST(NuxaTmux, TerminalsOfEverySizeFromEightyByTwentyFour) {
    if (!haveTmux()) GTEST_SKIP() << "no tmux";
    e2e::TempFolder dir;
    std::string data = "xread\n'Sizes'\n150 40\n";
    for (int t = 0; t < 40; ++t) {
        // Taxon 3 alone gets a long name, 22 letters. At 80 columns its label is cut to the first
        // ten, "Averyveryl"; at 132 columns the whole name fits.
        data += (t == 3 ? std::string("Averyverylongtaxonname") : "T" + std::to_string(t)) + " ";
        for (int c = 0; c < 150; ++c) data += static_cast<char>('0' + (t + c) % 3);
        data += "\n";
    }
    dir.write("m.ss", data + ";\nproc /;\n");
    struct Size {
        int columns, rows;
        int lastTaxonRow;       // the last grid row shows this taxon
        const char* lastLabel;  // its label's start
        const char* longName;   // taxon 3's label as shown
    };
    // The taxa begin on row 2 and the last row is the status line, so the last grid row is rows -
    // 2 and shows taxon rows - 4. For 24 rows that is taxon 20 on row 22, for 25 rows taxon 21 on
    // row 23, and for 43 rows taxon 39 on row 41, which is the last of the 40 written above. A
    // change in the number of taxa must keep this last case filled.
    const Size sizes[] = {
        {80,  24, 22, "[20.T20", "[3.Averyveryl"            },
        {80,  25, 23, "[21.T21", "[3.Averyveryl"            },
        {132, 43, 41, "[39.T39", "[3.Averyverylongtaxonname"},
    };
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
        TmuxWindow w(dir, size.columns, "m.ss", size.rows);
        ASSERT_TRUE(w.waitFor(size.rows - 1, "m.ss----")) << w.capture()[size.rows - 1];
        auto rows = w.capture();
        EXPECT_EQ(rows[0].substr(0, 25), "File   Edit   Ss   Arbrix");
        EXPECT_EQ(rows[size.lastTaxonRow].substr(0, std::string(size.lastLabel).size()),
                  size.lastLabel);
        // Taxon 3 is on row 5, three below the first taxon's row 2. Comparing from the row's start
        // over the label's own length leaves the cells after it out of the check.
        EXPECT_EQ(rows[5].substr(0, std::string(size.longName).size()), size.longName);
        w.keys("M-f");
        EXPECT_TRUE(w.waitFor(2, "Save")) << w.capture()[2];
        // Nine bytes are seven columns here: the box character takes three bytes, then come a
        // blank, the > of the chosen item and the four letters of Save.
        EXPECT_EQ(w.capture()[2].substr(0, 9), "│ >Save");
        // Esc and the next key apart, or they read as one Alt chord.
        w.keys("Escape");
        EXPECT_TRUE(w.waitFor(2, "[0.T0")) << w.capture()[2];
        w.keys("F10");
        EXPECT_TRUE(w.waitFor(22, "ENTER COMMAND: ")) << w.capture()[22];
        w.keys("Escape");
        // The command prompt stood on row 22. When it closes, the grid's row comes back there,
        // taxon 20 at each of the three heights, and its label starts with a bracket.
        EXPECT_TRUE(w.waitFor(22, "[")) << w.capture()[22];
        // The viewer's bottom line and the colour dialog's last labels stay
        // on the page.
        w.keys("F1");
        EXPECT_TRUE(w.waitFor(size.rows - 1, "Page 1:")) << w.capture()[size.rows - 1];
        w.keys("Escape");
        EXPECT_TRUE(w.waitFor(0, "File   Edit")) << w.capture()[0];
        w.keys("M-a");
        // The colour dialog's last labels stand on row 24 where there is one, in the 43-row window
        // too, since dialogs do not move with the height. At 24 rows the last row is 23, and the
        // labels are there.
        const int lastLabels = size.rows < 25 ? 23 : 24;
        EXPECT_TRUE(w.waitFor(lastLabels, "SEL")) << w.capture()[lastLabels];
        w.keys("Escape");
        EXPECT_TRUE(w.waitFor(0, "File   Edit")) << w.capture()[0];
        w.keys("q");
        ASSERT_TRUE(w.waitFor(11, "ARE YOU SURE YOU WANT TO EXIT?"));
        w.keys("y");
        ASSERT_TRUE(w.waitForFile("rc.txt"));
        EXPECT_EQ(dir.read("rc.txt"), "0\n");
        // The three windows share one folder. Left in place, this file would satisfy the next
        // window's waitForFile at once with the old "0\n", before that editor had ended.
        std::remove(dir.file("rc.txt").c_str());
    }
}

// Starts at 24 rows, grows to 43 and shrinks to 25, with 40 taxa so that the tall window is just
// filled: 43 - 4 = 39, the last taxon. After each change the status line is awaited on the new
// last row first, which shows that the editor has drawn again.
TEST(NuxaTmux, AResizeDrawsTheGridAgainAtTheNewSize) {
    if (!haveTmux()) GTEST_SKIP() << "no tmux";
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(40, 150));
    TmuxWindow w(dir, 80, "m.ss", 24);
    ASSERT_TRUE(w.waitFor(23, "m.ss----")) << w.capture()[23];
    w.resize(132, 43);
    EXPECT_TRUE(w.waitFor(42, "m.ss----")) << w.capture()[42];
    EXPECT_TRUE(w.waitFor(41, "[39.T39")) << w.capture()[41];
    // Row 23 was the last row of the 24-row window and held the status line; in the taller window
    // it belongs to a taxon. The two waits above make sure the new screen is there before this
    // looks for leftovers.
    EXPECT_EQ(w.capture()[23].find("m.ss"), std::string::npos) << "the old status line is gone";
    w.resize(80, 25);
    EXPECT_TRUE(w.waitFor(24, "m.ss----")) << w.capture()[24];
    EXPECT_TRUE(w.waitFor(23, "[21.T21")) << w.capture()[23];
    w.keys("q");
    ASSERT_TRUE(w.waitFor(11, "ARE YOU SURE YOU WANT TO EXIT?"));
    w.keys("y");
    ASSERT_TRUE(w.waitForFile("rc.txt"));
    EXPECT_EQ(dir.read("rc.txt"), "0\n");
}

// The editor refuses the mode and ends with 255, and its message must be readable on the terminal
// afterwards. So the error stream is left on the pane instead of going to err.txt, and the sleep
// in the window's command keeps the pane open for the capture.
TEST(NuxaTmux, AnUnsupportedVideoModeIsStillOnTheTerminalAfterTheEnd) {
    if (!haveTmux()) GTEST_SKIP() << "no tmux";
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 5));
    TmuxWindow w(dir, 80, "m.ss", 25, std::string(platform::videoModeVariable) + "=1", true);
    ASSERT_TRUE(w.waitForFile("rc.txt"));
    EXPECT_EQ(dir.read("rc.txt"), "255\n");
    // The exit status is on disk perhaps before tmux has drawn the message, so the pane is polled
    // rather than looked at once. The row is left open because it depends on what the terminal
    // held before.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!w.anyRowHolds("VIDEO MODE = 1 - INCORRECT") &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(w.anyRowHolds("VIDEO MODE = 1 - INCORRECT"));
}

// Every item of the editor's own menus, chosen on a real terminal, shows its
// dialog or does its work; each row's keys end back on the grid.
TEST(NuxaTmux, EveryUtilityAndFileMenuItemAnswers) {
    if (!haveTmux()) GTEST_SKIP() << "no tmux";
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 5));
    // The macro behind the Keys menu: autonuxa.nux, read at the start, gives k.nux the name
    // topthree, and running it moves the first taxon to row 3. That visible move is checked after
    // the walk.
    dir.write("k.nux", "TOP 3;\n");
    dir.write("autonuxa.nux", "KEY topthree k.nux;\n");
    // PRN names a file in the test's folder, so the item that prints sends its listing there, and
    // the wait for prn.out below can see that it did.
    TmuxWindow w(dir, 80, "m.ss", 25, "PRN=prn.out NUXADIR=");
    ASSERT_TRUE(w.waitFor(24, "m.ss----")) << w.capture()[24];
    struct Step {
        const char* keys;
        int row;
        const char* shows;
        const char* leave;  // keys that go back to the grid
    };
    // The rows run in order in one editor, so what one leaves behind holds for the next. Most are
    // left with Escape; others are answered so that they do their work: the save writes over m.ss,
    // five spins are written and the macro runs. A row with nothing in its last column shows a
    // message on the status line that needs no key to go away.
    const Step steps[] = {
        {"M-f a", 11, "Enter filename to save:",            "Escape"},
        {"M-f v", 11, "Enter filename to view:",            "Escape"},
        {"M-f p", 8,  "PRINT",                              "Escape"},
        {"M-f o", 11, "ENTER FILE TO OPEN:",                "Escape"},
        {"M-f n", 11, "ENTER FILE NAME TO CREATE:",         "Escape"},
        {"M-f s", 11, "EXISTS: write over?",                "y"     },
        {"M-p p", 24, "MATRIX LISTING SENT TO THE PRINTER", ""      },
        {"M-p f", 11, "Enter File Name for Print Output:",  "Escape"},
        {"M-u c", 0,  "SET COLORS",                         "Escape"},
        {"M-a",   0,  "SET COLORS",                         "Escape"},
        {"M-u m", 10, "MODE",                               "Escape"},
        {"M-m",   10, "MODE",                               "r"     },
        {"M-u l", 0,  "LABELS",                             "Escape"},
        {"M-l",   0,  "LABELS",                             "a"     },
        {"M-u s", 11, "ENTER NUMBER OF SPINS:5",            "Enter" },
        {"M-o",   10, "OPTIONS",                            "Escape"},
        {"M-o a", 12, "RANGE",                              "Escape"},
        {"M-k",   8,  "topthree",                           "k"     }, // the hot letter: k.nux has no capital
        {"F1",    0,  "VIEW - FILE: ",                      "Escape"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.keys);
        w.keys(step.keys);
        EXPECT_TRUE(w.waitFor(step.row, step.shows)) << w.capture()[step.row];
        // Nothing is sent for a row without leaving keys. For the others the wait on row 0 below
        // sees the menu bar again before the next row's keys go out, which matters for the dialogs
        // and listings that take over the whole page.
        if (*step.leave) w.keys(step.leave);
        EXPECT_TRUE(w.waitFor(0, "File   Edit")) << w.capture()[0];
    }
    // Spins are numbered from 0, so of the five asked for in the walk the last file is spin4.ss;
    // once it holds text the run has reached its end.
    EXPECT_TRUE(w.waitForFile("spin4.ss"));
    EXPECT_TRUE(w.waitForFile("prn.out"));
    EXPECT_TRUE(w.waitFor(3, "[0.T0")) << "the key macro's TOP 3: " << w.capture()[3];
    // Starts the screen saver. Its sign is that something disappears, which waitFor cannot
    // express, so the loop polls until the menu bar is gone or the deadline passes, and the check
    // after it tells the two apart.
    w.keys("=");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (w.anyRowHolds("File   Edit") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(w.anyRowHolds("File   Edit")) << "the screen saver cleared the screen";
    w.keys("x");
    EXPECT_TRUE(w.waitFor(0, "File   Edit"));
    // The File menu's exit asks about saving in a single question. The answer n lets the editor
    // end without a save and still with status 0.
    w.keys("M-f x");
    ASSERT_TRUE(w.waitFor(11, "SAVE CURRENT FILE?"));
    w.keys("n");
    ASSERT_TRUE(w.waitForFile("rc.txt"));
    EXPECT_EQ(dir.read("rc.txt"), "0\n");
}

}  // namespace

// Selects two taxa, moves them to the front, undoes and redoes the move, then deletes them,
// following the cursor and the marks through each step. In a label the bracket is [ for an active
// taxon and ] for an inactive one, and * in place of the dot marks a selected one.
TEST(NuxaTmux, TaxonOperationsAndUndoOnARealTerminal) {
    if (!haveTmux()) GTEST_SKIP() << "no tmux";
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(5, 5));
    TmuxWindow w(dir, 80, "m.ss");
    ASSERT_TRUE(w.waitFor(24, "m.ss----")) << w.capture()[24];
    // The cursor starts on T0: one step down selects T1, two more select T3, and Alt-T opens the
    // menu. Moving the selection to the beginning keeps its inner order, so T0 T1 T2 T3 T4 becomes
    // T1 T3 T0 T2 T4, with the cursor still at position 3.
    w.keys("Down s Down Down s M-t");
    ASSERT_TRUE(w.waitFor(2, "move sels Beg")) << w.capture()[2];
    w.keys("b");
    EXPECT_TRUE(w.waitFor(2, "[0*T1")) << w.capture()[2];
    EXPECT_TRUE(w.waitFor(3, "[1*T3")) << w.capture()[3];
    w.keys("C-z");
    EXPECT_TRUE(w.waitFor(2, "[0.T0")) << w.capture()[2];
    // Redone; the cursor, still on the fourth row, deactivates T2 there.
    w.keys("C-y M-]");
    EXPECT_TRUE(w.waitFor(5, "]3.T2")) << w.capture()[5];
    w.keys("F10");
    ASSERT_TRUE(w.waitFor(22, "ENTER COMMAND: "));
    // Deletes the selected T1 and T3, leaving T0 T2 T4: the counts go from "5 5" to "5 3", and T2,
    // still inactive, is renumbered 1 and stands on row 3. The cursor was at position 3, which no
    // longer exists; it now rests on the last taxon, so the Up that follows reaches T2.
    w.keys("TDEL Enter Escape");
    EXPECT_TRUE(w.waitFor(1, "5 3 ")) << w.capture()[1];
    EXPECT_TRUE(w.waitFor(3, "]1.T2")) << w.capture()[3];
    // Alt-[ arrives although the terminal's own sequences start the same way.
    w.keys("Up M-[");
    EXPECT_TRUE(w.waitFor(3, "[1.T2")) << w.capture()[3];
    w.keys("q y n");  // the edits are let go
    ASSERT_TRUE(w.waitForFile("rc.txt"));
    EXPECT_EQ(dir.read("rc.txt"), "0\n");
}

// The same idea for columns, followed by names typed on the character screen. A save to another
// file then shows that the moved cells and the names both reach the disk.
TEST(NuxaTmux, CharacterMovesAndTheCharacterScreenOnARealTerminal) {
    if (!haveTmux()) GTEST_SKIP() << "no tmux";
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 5));
    TmuxWindow w(dir, 80, "m.ss");
    ASSERT_TRUE(w.waitFor(24, "m.ss----")) << w.capture()[24];
    // Character 2 selected under focus and moved to the beginning; the
    // cursor stays on the third column, where the character screen opens.
    w.keys("x Right Right s M-v");
    ASSERT_TRUE(w.waitFor(2, "move sels Beg")) << w.capture()[2];
    // Character 2 goes in front of the others, so T0 changes from 01201 to 20101: its 2 comes
    // first and the remaining 0101 keeps its order.
    w.keys("b");
    EXPECT_TRUE(w.waitFor(2, "│20101│")) << w.capture()[2];
    w.keys("M-e");
    ASSERT_TRUE(w.waitFor(0, "EDIT CHARACTER")) << w.capture()[0];
    // Types the character's name, goes down to the name of its first state and types that, then
    // pages to the next character. The heading for character 3 shows that the page was turned, and
    // the saved line "{2 wing short;" that the texts typed before it were kept for character 2.
    w.keys("wing Down short PgDn");
    ASSERT_TRUE(w.waitFor(2, "Character 3:")) << w.capture()[2];
    w.keys("Escape");
    ASSERT_TRUE(w.waitFor(24, "m.ss----")) << w.capture()[24];
    w.keys("F10");
    ASSERT_TRUE(w.waitFor(22, "ENTER COMMAND: "));
    w.keys("'SAVE out.ss' Enter Escape");
    ASSERT_TRUE(w.waitForFile("out.ss"));
    const std::string saved = dir.read("out.ss");
    EXPECT_NE(saved.find("T0 20101\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("{2 wing short;"), std::string::npos) << saved;
    w.keys("q y n");  // saved to another file only: the edits are let go
    ASSERT_TRUE(w.waitForFile("rc.txt"));
    EXPECT_EQ(dir.read("rc.txt"), "0\n");
}

// The editor hands the terminal to a child program and must take it back in full afterwards. A
// small script plays the tree program: it prints a line that can be recognised, with its count of
// arguments, and then waits for input, so the test can look while the child has the terminal.
TEST(NuxaTmux, TheTerminalGoesToTheTreeProgramAndComesBackWhole) {
    if (!haveTmux()) GTEST_SKIP() << "no tmux";
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 5));
    // A stand-in that writes on the terminal and reads a line from it.
    dir.write("child.sh", "#!/bin/sh\necho CHILD HERE WITH $# ARGUMENTS\nread answer\n");
    // The written file needs the execute permission before the editor can start it as a program.
    std::filesystem::permissions(dir.file("child.sh"), std::filesystem::perms::owner_all);
    // A relative path is enough: the window's command changes into the test's folder before it
    // starts the editor.
    TmuxWindow w(dir, 80, "m.ss", 25, "ARBXPATH=./child.sh");
    ASSERT_TRUE(w.waitFor(24, "m.ss----")) << w.capture()[24];
    w.keys("M-c");
    ASSERT_TRUE(w.waitFor(2, "Submit matrix")) << w.capture()[2];
    w.keys("r");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!w.anyRowHolds("CHILD HERE WITH 0 ARGUMENTS") &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(w.anyRowHolds("CHILD HERE WITH 0 ARGUMENTS"));
    // Gives the script the line its read is waiting for, so it ends and the editor resumes. The
    // grid, the status line and the menu bar must then be drawn again, with none of the child's
    // text left between them.
    w.keys("Enter");
    ASSERT_TRUE(w.waitFor(2, "[0.T0")) << w.capture()[2];
    ASSERT_TRUE(w.waitFor(24, "m.ss----")) << w.capture()[24];
    const auto rows = w.capture();
    EXPECT_EQ(rows[0].substr(0, 25), "File   Edit   Ss   Arbrix");
    EXPECT_NE(rows[3].find("│12012"), std::string::npos) << rows[3];
    EXPECT_FALSE(w.anyRowHolds("CHILD HERE"));
    w.keys("q");
    ASSERT_TRUE(w.waitFor(11, "ARE YOU SURE YOU WANT TO EXIT?"));
    w.keys("y");
    ASSERT_TRUE(w.waitForFile("rc.txt"));
    EXPECT_EQ(dir.read("rc.txt"), "0\n");
}

TEST(NuxaTmux, DescriptionsOnTheScreenPageByPage) {
    if (!haveTmux()) GTEST_SKIP() << "no tmux";
    e2e::TempFolder dir;
    // Eight taxa at six to a page make two pages, T0 to T5 and then T6 and T7. The check that T6
    // is absent from the first page relies on there being more than six.
    dir.write("m.ss", matrixFile(8, 3));
    TmuxWindow w(dir, 80, "m.ss");
    ASSERT_TRUE(w.waitFor(24, "m.ss----")) << w.capture()[24];
    w.keys("F10");
    ASSERT_TRUE(w.waitFor(22, "ENTER COMMAND: "));
    w.keys("'DESCRIBE *' Enter");
    ASSERT_TRUE(w.waitFor(2, "ENTER FILE NAME FOR OUTPUT (return for screen):"));
    w.keys("Enter");
    // Six taxa to a page.
    ASSERT_TRUE(w.waitFor(20, "5. T5:")) << w.capture()[20];
    EXPECT_FALSE(w.anyRowHolds("6. T6:"));
    w.keys("Enter");
    ASSERT_TRUE(w.waitFor(20, "7. T7:")) << w.capture()[20];
    w.keys("Enter");
    ASSERT_TRUE(w.waitFor(22, "ENTER COMMAND: "));
    w.keys("Escape");
    // The prompt goes once Esc is known not to start an Alt chord.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (w.anyRowHolds("ENTER COMMAND: ") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(w.waitFor(2, "[0.T0")) << w.capture()[2];
    w.keys("q");
    ASSERT_TRUE(w.waitFor(11, "ARE YOU SURE YOU WANT TO EXIT?"));
    w.keys("y");
    ASSERT_TRUE(w.waitForFile("rc.txt"));
    EXPECT_EQ(dir.read("rc.txt"), "0\n");
}

#ifdef SEARCH_PROGRAM_EXE
// SS Submit with HENPATH empty starts our search program, found beside
// nuxa (where it is built and installed), not on PATH: it reads the matrix, runs the
// SS Args, saves the trees where they say, waits for more commands at the
// terminal, and quit brings the grid back. The tree program then shows the
// trees saved with the matrix.
TEST(NuxaTmux, SubmitSearchesWithOurProgramAndTheTreeProgramShowsTheTrees) {
    if (!haveTmux()) GTEST_SKIP() << "no tmux";
    e2e::TempFolder dir;
    // The matrix is the example from the source tree, copied into the folder as m.ss. The tree
    // length checked below, 20, belongs to that data and changes with it.
    std::ifstream example(std::string(PROJECT_SOURCE_DIR) + "/examples/moths.ss");
    std::stringstream text;
    text << example.rdbuf();
    dir.write("m.ss", text.str());
    TmuxWindow w(dir, 80, "m.ss", 25, "HENPATH= PATH=/usr/bin:/bin");
    // Polls for text on whichever row it lands, since the child program's output scrolls. It
    // allows 20 seconds, twice what waitFor does, because a program is started and a search run in
    // between; the look after the loop gives the answer in both cases.
    auto eventually = [&w](const std::string& wanted) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!w.anyRowHolds(wanted) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return w.anyRowHolds(wanted);
    };
    ASSERT_TRUE(w.waitFor(24, "m.ss")) << w.capture()[24];
    w.keys("M-s");
    ASSERT_TRUE(w.waitFor(2, "Submit")) << w.capture()[2];
    w.keys("a");
    ASSERT_TRUE(eventually("ENTER NEW ARGUMENTS FOR HENNIG86:"));
    // The quotes keep the shell from expanding * and keep the blank before the file name. The
    // arguments ask for two things, which the two messages checked below confirm: a search,
    // reported as MHENNIG*, and a save of its tree to found.tre.
    w.keys("'mh*%tsave found.tre' Enter");
    ASSERT_TRUE(w.waitFor(24, "m.ss")) << w.capture()[24];
    w.keys("M-s");
    ASSERT_TRUE(w.waitFor(2, "Submit")) << w.capture()[2];
    w.keys("s");
    // The prompt comes after the arguments have been run, so the two messages above it are already
    // on the screen and are checked without a further wait.
    ASSERT_TRUE(eventually("arbrix-search>"));
    EXPECT_TRUE(w.anyRowHolds("MHENNIG*: 1 TREE OF LENGTH 20"));
    EXPECT_TRUE(w.anyRowHolds("1 TREE SAVED TO found.tre"));
    w.keys("quit Enter");
    ASSERT_TRUE(w.waitFor(24, "m.ss")) << w.capture()[24];
    w.keys("q");
    ASSERT_TRUE(w.waitFor(11, "ARE YOU SURE YOU WANT TO EXIT?"));
    w.keys("y");
    ASSERT_TRUE(w.waitForFile("rc.txt"));
    ASSERT_TRUE(dir.exists("found.tre"));
    dir.write("show.txt", "TREES\n");
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    options.timeoutSeconds = 30;
    // The saved trees refer to the matrix they were found for, so the tree program is given both
    // files, m.ss first. Its one command lists the trees, and the listing must carry the title the
    // search program wrote with the length.
    const auto shown =
        e2e::runProgram(ARBRIX_EXE, {"--batch", "show.txt", "m.ss", "found.tre"}, options);
    EXPECT_EQ(shown.returnCode, 0) << shown.out;
    EXPECT_NE(shown.out.find("\"arbrix-search, length 20\""), std::string::npos) << shown.out;
}
#endif

namespace {

// Polls the pane until `ready` says yes, up to a deadline.
template <typename Ready>
bool waitUntil(Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        // Called anew at each look, so the condition must read the pane itself; one that tested
        // rows captured earlier would give the same answer until the deadline.
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return false;
}

// One step of a walk through the editor's questions: keys sent with
// send-keys, then the text that must be on the terminal before anything
// more is sent (empty: none). A question's answer is the next step's keys.
struct Step {
    // Written as send-keys wants them: blanks part the keys, and a command with a blank in it
    // stands in single quotes.
    const char* keys;
    // Searched for on the whole pane, as the walk runs at two sizes. When empty, the step must
    // instead lead back to the grid, with the text of the step before gone.
    const char* shows;
    bool fresh = true;  // off: the text may stand from before (the command prompt)
};

// Every question and message box the editor asks from the grid, its menus and
// its command line, in one walk: each is read off the terminal before its
// answer is typed, and (unless the step before shows the same text) it was
// not there before the keys that bring it were sent.
// clang-format off
const Step everyQuestion[] = {
    {"q",                          "ARE YOU SURE YOU WANT TO EXIT?"                  },
    {"n",                          ""                                                },
    {"M-f",                        "save As"                                         },
    {"s",                          "FILE m.ss EXISTS: write over? (y or n):"         },
    {"n",                          "NOT"                                             },
    {"M-f",                        "save As"                                         },
    {"a",                          "Enter filename to save:"                         },
    {"Escape",                     ""                                                },
    {"M-f",                        "save As"                                         },
    {"v",                          "Enter filename to view:"                         },
    {"Escape",                     ""                                                },
    {"M-f",                        "save As"                                         },
    {"o",                          "ENTER FILE TO OPEN:"                             },
    {"none.ss Enter",              "FILE DOES NOT EXIST"                             },
    {"x",                          ""                                                },
    {"M-f",                        "save As"                                         },
    {"o",                          "ENTER FILE TO OPEN:"                             },
    {"bad.ss Enter",               "FILE bad.ss NOT OPENED"                          },
    {"Right",                      ""                                                },
    {"M-f",                        "save As"                                         },
    {"n",                          "ENTER FILE NAME TO CREATE:"                      },
    {"m.ss Enter",                 "FILE EXISTS - CANNOT CREATE"                     },
    {"x",                          ""                                                },
    {"M-f",                        "save As"                                         },
    {"p",                          "Printer"                                         },
    {"f",                          "Enter File Name for Print Output:"               },
    {"Escape",                     ""                                                },
    {"M-s",                        "Submit matrix"                                   },
    {"a",                          "ENTER NEW ARGUMENTS FOR HENNIG86:"               },
    {"Escape",                     ""                                                },
    {"M-s",                        "Submit matrix"                                   },
    {"p",                          "ENTER NEW PATH FOR HENNIG86:"                    },
    {"Escape",                     ""                                                },
    {"M-s",                        "Submit matrix"                                   },
    {"v",                          ">> WILL BE SUBMITTED: HIT ANY KEY"               },
    {"x",                          "HIT ANY KEY"                                     },
    {"x",                          ""                                                },
    {"M-c",                        "Submit matrix"                                   },
    {"p",                          "ENTER NEW PATH FOR ARBRIX:"                      },
    {"Escape",                     ""                                                },
    {"M-c",                        "Submit matrix"                                   },
    {"s",                          "ARBRIX NOT FOUND: no-such-tree-program"          },
    {"Right",                      ""                                                },
    {"M-t",                        "Statistics"                                      },
    {"s",                          "HIT ENTER TO CONTINUE"                           },
    {"Enter",                      "HIT RETURN TO CONTINUE"                          },
    {"Enter",                      ""                                                },
    {"M-t",                        "Statistics"                                      },
    {"f",                          "NO TAXA SELECTED - HIT RETURN"                   },
    {"Enter",                      ""                                                },
    {"M-d",                        "Comp sel taxa"                                   },
    {"c",                          "HIT RETURN TO CONTINUE"                          },
    {"Enter",                      ""                                                },
    {"M-d",                        "Comp sel taxa"                                   },
    {"d",                          "ENTER FILE NAME FOR OUTPUT (return for screen):" },
    {"Enter",                      "DESCRIPTIONS OF SELECTED TERMINALS"              },
    {"Enter",                      ""                                                },
    {"M-u",                        "Spin"                                            },
    {"s",                          "ENTER NUMBER OF SPINS:"                          },
    {"Escape",                     ""                                                },
    {"x",                          ""                                                },
    {"/",                          "ENTER NEW WEIGHT FOR CHARACTER"                  },
    {"Escape",                     ""                                                },
    {"x",                          ""                                                },
    {"M-e",                        "TAXON NAME:"                                     },
    {"Escape",                     ""                                                },
    {"F10",                        "ENTER COMMAND:"                                  },
    {"'ADDC 1' Enter",             "1 ZEROED CHARS SPRITZED ON END OF FILE"          },
    {"Enter",                      "ENTER COMMAND:",                             false},
    {"'ADDT 1' Enter",             "ENTER NEW NAME FOR TAXON 4:"                     },
    {"Zed Enter",                  "ENTER COMMAND:",                             false},
    {"'SAVE m.ss' Enter",          "FILE m.ss EXISTS: write over? (y or n):"         },
    {"n",                          "ENTER COMMAND:",                             false},
    {"TI Enter",                   "'Test matrix'"                                   },
    {"Enter",                      "ENTER COMMAND:",                             false},
    {"Escape",                     ""                                                },
    {"M-f",                        "save As"                                         },
    {"n",                          "MATRIX EDITED: SAVE CURRENT FILE FIRST? (y or n)"},
    {"n",                          "ENTER FILE NAME TO CREATE:"                      },
    {"new.ss Enter",               "ENTER NUMBER OF TAXA (4-200):"                   },
    {"5 Enter",                    "ENTER NUMBER OF CHARACTERS (1-200):"             },
    {"3 Enter",                    "[4.TAXON4"                                       },
    {"M-f",                        "save As"                                         },
    {"x",                          "SAVE CURRENT FILE?"                              },
};
// clang-format on

}  // namespace

// Walks the table above at two sizes, sending a step's keys only after the step before has been
// seen to take effect. The steps depend on one another, down to the new matrix made near the end,
// so the first failure stops the test: the keys after it would answer the wrong question.
TEST(NuxaTmux, EveryQuestionIsOnTheTerminalBeforeItsAnswerIsTyped) {
    if (!haveTmux()) GTEST_SKIP() << "no tmux";
    for (const auto& [columns, rows] : {
             std::pair{80,  24},
             std::pair{100, 30}
    }) {
        SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
        e2e::TempFolder dir;
        dir.write("m.ss", matrixFile(4, 5));
        // The x in the first row is not a state, so opening this file from the walk brings the
        // refusal that the table expects, and the open matrix stays.
        dir.write("bad.ss", "xread\n2 4\nA 0x\nB 11\nC 00\nD 10\n;\n");
        // Points the tree program at a name that does not exist, which is what brings up the
        // walk's message that it was not found.
        TmuxWindow w(dir, columns, "m.ss", rows, "ARBXPATH=no-such-tree-program");
        ASSERT_TRUE(w.waitFor(rows - 1, "m.ss----")) << w.capture()[rows - 1];
        // What the step before waited for. It tells whether a wanted text may rightly be on the
        // screen already, and which question must be gone when a step goes back to the grid.
        const char* shown = "";
        for (const Step& step : everyQuestion) {
            SCOPED_TRACE(std::string(step.keys) + " -> " + step.shows);
            const std::string wanted = step.shows;
            // A question still on the screen from before proves nothing.
            if (!wanted.empty() && step.fresh &&
                std::string(shown).find(wanted) == std::string::npos) {
                // Makes sure that the text found after the keys was brought by them. It is left
                // out where the step before shows the same words: "HIT ANY KEY" is part of ">>
                // WILL BE SUBMITTED: HIT ANY KEY", so waiting for it to vanish there would run
                // into the deadline.
                ASSERT_TRUE(waitUntil([&] { return !w.anyRowHolds(wanted); }))
                    << "already on the terminal before its keys";
            }
            w.keys(step.keys);
            if (!wanted.empty()) {
                // On failure the whole pane is added to the message, since which question stood
                // there instead is what tells where the walk went astray.
                ASSERT_TRUE(waitUntil([&] { return w.anyRowHolds(wanted); })) << [&] {
                    std::string all;
                    for (const auto& row : w.capture()) all += row + "\n";
                    return all;
                }();
            } else {
                // Back on the grid: the question gone (Esc alone is known
                // only after its delay, so nothing is sent before).
                const std::string answered = shown;
                // The menu bar alone would not do, as it can stay in sight above a question box,
                // so the answered text must be gone as well. When the step before had no text, as
                // with x after Escape, the menu bar is the whole test.
                ASSERT_TRUE(waitUntil([&] {
                    return w.capture()[0].starts_with("File   Edit") &&
                           (answered.empty() || !w.anyRowHolds(answered));
                }));
            }
            shown = step.shows;
        }
        w.keys("n");  // not saved, and the editor ends
        ASSERT_TRUE(w.waitForFile("rc.txt"));
        EXPECT_EQ(dir.read("rc.txt"), "0\n");
        EXPECT_EQ(dir.read("m.ss"), matrixFile(4, 5)) << "every save was declined";
    }
}

// Started without a file name, the editor lists the data files and asks for one before there is a
// grid. After the answer the grid comes up as if the name had been given on the command line, with
// the status line on row 23 of 24.
TEST(NuxaTmux, TheDataFileQuestionIsOnTheTerminalBeforeTheName) {
    if (!haveTmux()) GTEST_SKIP() << "no tmux";
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 5));
    TmuxWindow w(dir, 80, "", 24);
    ASSERT_TRUE(waitUntil([&] { return w.anyRowHolds("ENTER NAME OF DATA FILE:"); }));
    EXPECT_TRUE(w.anyRowHolds("m.ss")) << "the listing of data files";
    w.keys("m.ss Enter");
    ASSERT_TRUE(w.waitFor(23, "m.ss----")) << w.capture()[23];
    w.keys("q");
    ASSERT_TRUE(waitUntil([&] { return w.anyRowHolds("ARE YOU SURE YOU WANT TO EXIT?"); }));
    w.keys("y");
    ASSERT_TRUE(w.waitForFile("rc.txt"));
    EXPECT_EQ(dir.read("rc.txt"), "0\n");
}

// A key script on the terminal answers as a user would: each question is on
// the terminal while the script waits before its answer.
TEST(NuxaTmux, AScriptedAnswerIsReadOnlyOnceItsQuestionIsOnTheTerminal) {
    if (!haveTmux()) GTEST_SKIP() << "no tmux";
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 5));
    // Each idle poll on a terminal takes a moment: 6000 of them are seconds.
    dir.write("keys.txt", "9q<Idle 6000>y<Idle 6000>n");
    // Without --headless the editor draws on the pane while its keys come from the script, so the
    // test sends none and just watches.
    TmuxWindow w(dir, 80, "--keys keys.txt m.ss", 24);
    // In the order the script meets them: the 9 edits a cell, q asks the first question, and y
    // leads to the second because of that edit. The idle polls hold each question on the screen
    // far longer than the 30 milliseconds between two looks.
    for (const char* question :
         {"ARE YOU SURE YOU WANT TO EXIT?", "MATRIX EDITED: SAVE CURRENT FILE FIRST? (y or n)"}) {
        SCOPED_TRACE(question);
        EXPECT_TRUE(waitUntil([&] { return w.anyRowHolds(question); }));
    }
    ASSERT_TRUE(w.waitForFile("rc.txt"));
    EXPECT_EQ(dir.read("rc.txt"), "0\n");
    EXPECT_EQ(dir.read("m.ss"), matrixFile(4, 5)) << "the edit was let go, as answered";
}

// The question before a save, a spin-out or a submission of cells
// Hennig86's rules cannot read is on the terminal, with what it is about,
// before the key that answers it is sent; the answer's outcome replaces the
// explanation.
TEST(NuxaTmux, TheHennig86QuestionsAreSeenBeforeTheyAreAnswered) {
    if (!haveTmux()) GTEST_SKIP() << "no tmux";
    e2e::TempFolder dir;
    // Two cells hold more than one state, [01] in A and {12} in C. They are the "2 POLYMORPHIC
    // CELLS" that the explanations below count.
    dir.write("m.ss", "xread\n'poly'\n3 4\nA 0[01]1\nB 011\nC 1{12}0\nD 000\n;\nproc /;\n");
    // Takes the place of Hennig86 and leaves a file behind if it is run, so that the absence of
    // that file at the end proves the matrix was not submitted.
    dir.write("ss.sh", "#!/bin/sh\ntouch started\n");
    std::filesystem::permissions(dir.file("ss.sh"), std::filesystem::perms::owner_all);
    TmuxWindow w(dir, 80, "--dialect m.ss", 25, "HENPATH=./ss.sh");
    ASSERT_TRUE(w.waitFor(24, "m.ss----")) << w.capture()[24];
    struct Step {
        const char* keys;
        const char* question;
        const char* explanation;  // on the status rows meanwhile
        const char* answer;
        const char* outcome;  // on the last row afterwards
    };
    // clang-format off
    const Step steps[] = {
        {"M-f s", "SAVE AS m.tnt INSTEAD? (y or n)",
         "m.ss IS READ BY HENNIG86'S RULES, WHICH CANNOT READ 2 POLYMORPHIC CELLS", "y",
         "SAVED AS m.tnt"},
        {"F10 'SPIN 2' Enter", "SAVE AS spin0.tnt ... spin1.tnt INSTEAD? (y or n)",
         "spin0.ss ... spin1.ss IS READ BY HENNIG86'S RULES", "n", "2 SPINOUTS WRITTEN"},
        {"Escape M-s s", "SUBMIT WITH THEM AS MISSING? (y or n)",
         "HENNIG86 CANNOT READ 2 POLYMORPHIC CELLS", "x", "NOT SUBMITTED"},
    };
    // clang-format on
    // The status rows a message takes vary with its length.
    const auto onSomeRow = [&w](const char* text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!w.anyRowHolds(text) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return w.anyRowHolds(text);
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        w.keys(step.keys);
        // The question has a fixed place on row 11, while its explanation stands on the status
        // rows. Both must be there together before the answer goes out.
        ASSERT_TRUE(w.waitFor(11, step.question)) << w.capture()[11];
        EXPECT_TRUE(onSomeRow(step.explanation)) << w.capture()[23];
        w.keys(step.answer);
        EXPECT_TRUE(onSomeRow(step.outcome)) << w.capture()[23] << "\n" << w.capture()[24];
        // Checked once the outcome is on the screen, so the status rows have been written again
        // and the old explanation must have made way.
        EXPECT_FALSE(w.anyRowHolds(step.explanation));
    }
    EXPECT_TRUE(dir.exists("m.tnt"));
    EXPECT_TRUE(dir.exists("spin1.ss"));
    EXPECT_FALSE(dir.exists("started"));
    // No cell was edited, so y to this question ends the editor without a second one about saving.
    w.keys("q");
    ASSERT_TRUE(w.waitFor(11, "ARE YOU SURE YOU WANT TO EXIT?"));
    w.keys("y");
    ASSERT_TRUE(w.waitForFile("rc.txt"));
    EXPECT_EQ(dir.read("rc.txt"), "0\n");
}
