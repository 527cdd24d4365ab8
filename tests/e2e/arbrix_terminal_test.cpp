// arbrix's tree screen in a terminal: the program on a pseudo-terminal
// whose other side answers the terminal's questions as a sixel, kitty or
// plain terminal would, and reads back what the program drew.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "platform/terminal/fake_terminal.h"
#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

struct PtyRun {
    int returnCode = -1;
    std::string output;  // everything the program wrote on the terminal
    termios modes{};     // the terminal's modes once the program had ended
};

// Runs arbrix in `dir` on a pseudo-terminal of `columns` x `rows` cells of
// `cellWidth` x `cellHeight` pixels; every device-attributes question is
// answered with `answers`.
// When `signalWhenShown` is given, the program gets SIGTERM once its
// output holds that text.
PtyRun runOnPty(const e2e::TempFolder& dir, const std::vector<std::string>& arguments,
                const std::string& answers, int columns, int rows, int cellWidth, int cellHeight,
                const std::string& signalWhenShown = "") {
    PtyRun run;
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_xpixel = static_cast<unsigned short>(columns * cellWidth);
    ws.ws_ypixel = static_cast<unsigned short>(rows * cellHeight);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
        if (::chdir(dir.path.c_str()) != 0) ::_exit(126);
        std::vector<std::string> all = {ARBRIX_EXE};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const char* env[] = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin",
                             "ASAN_OPTIONS=detect_leaks=0", nullptr};
        ::execve(argv[0], argv.data(), const_cast<char* const*>(env));
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::size_t answered = 0;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char buffer[65536];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            run.output.append(buffer, static_cast<std::size_t>(n));
            // Each question once, in the order asked.
            for (std::size_t at = run.output.find("\x1b[c", answered); at != std::string::npos;
                 at = run.output.find("\x1b[c", answered)) {
                answered = at + 3;
                (void)!::write(master, answers.data(), answers.size());
            }
            if (!signalWhenShown.empty() && e2e::contains(run.output, signalWhenShown)) {
                ::kill(pid, SIGTERM);
            }
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            break;
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::tcgetattr(master, &run.modes);
    ::close(master);
    run.returnCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// What the terminal showed when the program left the alternate screen.
platform::testing::FakeTerminal shownAtExit(const std::string& output, int columns, int rows,
                                            int cellWidth, int cellHeight) {
    platform::testing::FakeTerminal t(columns, rows, cellWidth, cellHeight);
    // The frame's colours: the default palette, for reading kitty's pixels back.
    constexpr std::uint32_t colours[16] = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) t.rgb[i] = colours[i];
    const std::size_t leave = output.rfind("\x1b[?1049l");
    t.read(output.substr(0, leave));
    return t;
}

constexpr const char* sixelTerminal = "\x1b[6;16;8t\x1b[?62;4;22c";
constexpr const char* kittyTerminal = "\x1b[6;16;8t\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";
constexpr const char* plainTerminal = "\x1b[?1;2c";

// A move by keys (taxon 0 onto the branch below taxon 3), node numbers
// on, and character mode: most of the screen changes between frames.
constexpr const char* moveKeys =
    "a<Idle 2>m0<Enter>3<Enter><Idle 2>x1<Enter><Idle 2><Shot end.png>";

TEST(ArbrixTerminal, SixelAndKittyFramesDecodeToTheHeadlessScreenPixelForPixel) {
    e2e::TempFolder dir;
    dir.write("four.ss", fourTaxa());
    const auto headless = runArbrix(dir, moveKeys, {"four.ss"});
    ASSERT_EQ(headless.returnCode, 99) << headless.err;
    const Shot expected = readShot(dir, "end.png");
    ASSERT_EQ(expected.image.width, 640);
    for (const auto& [form, answers] : {
             std::pair{"sixel", sixelTerminal},
             std::pair{"kitty", kittyTerminal}
    }) {
        SCOPED_TRACE(form);
        const PtyRun run = runOnPty(dir, {"--graphics=auto", "--keys", "keys.txt", "four.ss"},
                                    answers, 100, 40, 8, 16);
        EXPECT_EQ(run.returnCode, 99);
        const auto t = shownAtExit(run.output, 100, 40, 8, 16);
        EXPECT_GT(t.images, 3) << "later frames go as the parts that changed";
        int wrong = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                wrong +=
                    t.pixel(x, y) != expected.image.indices[static_cast<std::size_t>(y) * 640 + x];
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(e2e::contains(run.output, "\x1b[?1049l")) << "the terminal is put back";
        EXPECT_TRUE(e2e::contains(run.output, "ENDED GRACEFULLY"));
    }
}

TEST(ArbrixTerminal, TheTextFormOfASmallTreeReadsAsItsGoldenText) {
    e2e::TempFolder dir;
    dir.write("four.ss", fourTaxa());
    dir.write("keys.txt", "<Idle 2>");
    const PtyRun run =
        runOnPty(dir, {"--keys", "keys.txt", "four.ss"}, plainTerminal, 80, 25, 8, 16);
    EXPECT_EQ(run.returnCode, 99);
    const auto t = shownAtExit(run.output, 80, 25, 8, 16);
    // The tree rows; the status line is checked by its figures alone.
    std::string text;
    for (int r = 0; r < 23; ++r) text += t.line(r) + "\n";
    EXPECT_TRUE(e2e::contains(t.line(24), "L=7 CI=57 RI=0 C,T=3,4")) << t.line(24);
    std::ifstream golden(std::string(PROJECT_SOURCE_DIR) + "/tests/e2e/golden/four_taxa_text.txt");
    const std::string expected((std::istreambuf_iterator<char>(golden)),
                               std::istreambuf_iterator<char>());
    EXPECT_EQ(text, expected) << text;
}

// An answer to a key's question that cannot be taken is named on the
// message row, and stays there after the redraw.
TEST(ArbrixTerminal, AKeysRefusalStaysOnTheMessageRow) {
    const std::pair<const char*, const char*> cases[] = {
        {"fWIDELY<Enter>", "SEARCH: OPTION WIDELY NOT UNDERSTOOD"},
        {"g7<Enter>",      "NO KEPT TREE 7 (0-0)"                },
    };
    for (const auto& [keys, said] : cases) {
        SCOPED_TRACE(keys);
        e2e::TempFolder dir;
        dir.write("four.ss", fourTaxa());
        dir.write("keys.txt", std::string(keys) + "<Idle 2>");
        const PtyRun run =
            runOnPty(dir, {"--keys", "keys.txt", "four.ss"}, plainTerminal, 80, 25, 8, 16);
        EXPECT_EQ(run.returnCode, 99);
        const auto t = shownAtExit(run.output, 80, 25, 8, 16);
        EXPECT_TRUE(e2e::contains(t.line(23), said)) << t.line(23);
    }
}

// In a terminal of 80 x 24 cells a text longer than the message row shows
// its subject and its end, not its tail alone: a search summary on a real
// matrix whose trees fill the store, and the write-over question for a file
// deep in the folders, as a child of the matrix editor gets it. The row
// shows the text's start and end around "...", the transcript the whole.
// (The idle polls outlast the search's look at the keys every tenth of a
// second, so the last screen is the one after it.)
TEST(ArbrixTerminal, ALongMessageKeepsItsSubjectAndEndInSight) {
    e2e::TempFolder dir;
    const std::string folder = dir.path + "/nuxa-4711-a8Qz3kT/submitted/matrices/for/search";
    std::filesystem::create_directories(folder);
    const std::string child = folder + "/tempxxx.ss";
    std::ofstream(child) << fourTaxa();
    const std::string eklund =
        std::string(PROJECT_SOURCE_DIR) + "/../shared/data/search/Eklund2004.nex";
    // clang-format off
    struct Case {
        std::string keys, data;
        std::string whole;  // empty: the search's summary, read from the farewell
        std::regex shown;
    } cases[] = {
        {"f<Enter>", eklund, "", std::regex(R"(SEARCH: EXACT Lw=\d+ L=\d+, .*)")},
        {"<F10>SAVE " + child + "<Enter>", child,
         "FILE " + child + " EXISTS: write over? (y or n)",
         std::regex(R"(FILE \.\.\./.*/for/search/tempxxx\.ss EXISTS: write over\? \(y or n\))")},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        dir.write("keys.txt", c.keys + "<Idle 2000>");
        const PtyRun run =
            runOnPty(dir, {"--keys", "keys.txt", "--transcript", "transcript.txt", c.data},
                     plainTerminal, 80, 24, 8, 16);
        EXPECT_EQ(run.returnCode, 99);
        std::string whole = c.whole;
        std::smatch farewell;
        if (whole.empty() &&
            std::regex_search(run.output, farewell,
                              std::regex("\n(SEARCH: EXACT [^\r\n]*) : RETURN CODE: 99")))
            whole = farewell[1];
        ASSERT_GT(whole.size(), 80U) << run.output;
        EXPECT_TRUE(e2e::contains(dir.read("transcript.txt"), whole));
        std::string row = shownAtExit(run.output, 80, 24, 8, 16).line(22);
        row.erase(row.find_last_not_of(' ') + 1);
        EXPECT_TRUE(std::regex_match(row, c.shown)) << row;
        const std::size_t cut = row.find("...");
        ASSERT_NE(cut, std::string::npos) << row;
        EXPECT_TRUE(whole.starts_with(row.substr(0, cut))) << row;
        EXPECT_TRUE(whole.ends_with(row.substr(cut + 3))) << row;
    }
}

TEST(ArbrixTerminal, GraphicsNoneKeepsToTheWindowAndWithoutOneEndsWith50) {
    e2e::TempFolder dir;
    dir.write("four.ss", fourTaxa());
    const PtyRun run = runOnPty(dir, {"--graphics=none", "four.ss"}, plainTerminal, 80, 25, 8, 16);
    EXPECT_EQ(run.returnCode, 50);
    EXPECT_TRUE(e2e::contains(run.output, "no window can be opened")) << run.output;
    EXPECT_FALSE(e2e::contains(run.output, "\x1b[?1049h")) << "the terminal was not taken";
    const PtyRun bad =
        runOnPty(dir, {"--graphics=pixels", "four.ss"}, plainTerminal, 80, 25, 8, 16);
    EXPECT_EQ(bad.returnCode, 64);
    EXPECT_TRUE(e2e::contains(bad.output, "auto, sixel, kitty, text or none")) << bad.output;
}

TEST(ArbrixTerminal, ASignalPutsTheTerminalBackAsItWas) {
    e2e::TempFolder dir;
    dir.write("four.ss", fourTaxa());
    const PtyRun run =
        runOnPty(dir, {"--graphics=text", "four.ss"}, plainTerminal, 80, 25, 8, 16, "C,T=3,4");
    EXPECT_EQ(run.returnCode, 128 + SIGTERM);
    // The main screen, the cursor, no mouse reports, and the line discipline
    // echoing and reading lines again.
    const std::size_t status = run.output.find("C,T=3,4");
    ASSERT_NE(status, std::string::npos);
    EXPECT_NE(run.output.find("\x1b[?1006l\x1b[?1002l\x1b[?25h\x1b[?1049l", status),
              std::string::npos);
    EXPECT_NE(run.modes.c_lflag & ECHO, 0u);
    EXPECT_NE(run.modes.c_lflag & ICANON, 0u);
    EXPECT_NE(run.modes.c_lflag & ISIG, 0u);
}

std::string shell(const std::string& command) {
    std::string out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

// A tmux server of its own with one detached window running `command`.
struct Tmux {
    std::string socket =
        "arbrix_e2e_" + std::to_string(::getpid()) + "_" +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    Tmux(int columns, int rows, const std::string& command) {
        shell(tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
                   " \"" + command + "\""));
    }
    ~Tmux() { shell(tmux("kill-server") + " 2>/dev/null"); }
    std::string tmux(const std::string& args) const {
        return "tmux -L " + socket + " -f /dev/null " + args;
    }
    std::string screen() const { return shell(tmux("capture-pane -p -t 0")); }
    void keys(const std::string& k) const { shell(tmux("send-keys -t 0 " + k)); }
    std::string format(const std::string& f) const {
        return shell(tmux("display-message -p -t 0 '" + f + "'"));
    }
    bool waitFor(const std::string& text, int seconds = 15) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (e2e::contains(screen(), text)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

bool onPath(const char* program) {
    return !shell(std::string("command -v ") + program + " 2>/dev/null").empty();
}

TEST(ArbrixTerminal, InTmuxAPublishedMatrixIsDrawnAsTextMovedByKeysAndTheTerminalPutBack) {
    if (!onPath("tmux")) GTEST_SKIP() << "tmux is not installed";
    const std::string data = std::string(SHARED_DATA_DIR) + "/jordan2021_araneidae_tree.tnt";
    ASSERT_TRUE(std::filesystem::exists(data)) << data;
    e2e::TempFolder dir;
    std::filesystem::copy_file(data, dir.file("spiders.tnt"));
    // What the move leaves on the status line, from a headless run.
    const auto headless = runArbrix(dir, "m0<Enter>5<Enter><Idle 1>", {"spiders.tnt"});
    const std::string transcript = dir.read("transcript.txt");
    const std::size_t last = transcript.rfind("  L=");
    ASSERT_NE(last, std::string::npos);
    const std::string moved = transcript.substr(last + 2, transcript.find(" C,T", last) - last - 2);
    EXPECT_TRUE(moved.starts_with("L=") && moved != "L=292 CI=33 RI=73") << moved;

    Tmux t(80, 24,
           "cd '" + dir.path +
               "' && env -u DISPLAY TERM=tmux-256color LANG=C.UTF-8 "
               "ASAN_OPTIONS=detect_leaks=0 '" +
               ARBRIX_EXE + "' spiders.tnt 2>err.txt; echo \\$? > rc.txt; sleep 30");
    ASSERT_TRUE(t.waitFor("L=292 CI=33 RI=73")) << t.screen();
    const std::string first = t.screen();
    EXPECT_TRUE(e2e::contains(first, "Dictyna")) << first;
    EXPECT_EQ(t.format("#{alternate_on}"), "1\n");
    t.keys("m");
    ASSERT_TRUE(t.waitFor("NODE TO MOVE")) << t.screen();
    t.keys("0 Enter 5 Enter a");
    EXPECT_TRUE(t.waitFor("  " + moved)) << t.screen();
    t.keys("q");
    ASSERT_TRUE(t.waitFor("ARE YOU SURE YOU WANT TO EXIT?")) << t.screen();
    t.keys("y");
    ASSERT_TRUE(t.waitFor("ENDED GRACEFULLY")) << t.screen();
    // The terminal as it was: the main screen, the cursor shown, no mouse reports.
    EXPECT_EQ(t.format("#{alternate_on} #{cursor_flag} #{mouse_any_flag}"), "0 1 0\n");
    for (int i = 0; i < 100 && !dir.exists("rc.txt"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(dir.read("rc.txt"), "0\n");
    // The line on how to get pixels inside tmux (on the message row too
    // when the start left nothing else there).
    EXPECT_TRUE(e2e::contains(dir.read("err.txt"), "tmux set -g allow-passthrough on"));
    EXPECT_TRUE(e2e::contains(t.screen(), "RETURN CODE: 0"));
}

TEST(ArbrixTerminal, NuxasArbrixSubmitOpensTheTreeInTheSameTerminalAndTheGridComesBackWhole) {
    if (!onPath("tmux")) GTEST_SKIP() << "tmux is not installed";
    e2e::TempFolder dir;
    std::filesystem::copy_file(std::string(PROJECT_SOURCE_DIR) + "/examples/moths.ss",
                               dir.file("moths.ss"));
    Tmux t(80, 25,
           "cd '" + dir.path +
               "' && env -u DISPLAY TERM=tmux-256color LANG=C.UTF-8 "
               "ASAN_OPTIONS=detect_leaks=0 ARBXPATH='" +
               ARBRIX_EXE + "' '" + NUXA_EXE +
               "' moths.ss 2>err.txt; echo \\$? > rc.txt; sleep 30");
    ASSERT_TRUE(t.waitFor("Lumenia alb")) << t.screen();
    const std::string grid = t.screen();
    t.keys("M-c");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    t.keys("s");
    ASSERT_TRUE(t.waitFor("L=20u[23w] CI=73 RI=84")) << t.screen();
    EXPECT_TRUE(e2e::contains(t.screen(), "Noctivaga pallida"));
    t.keys("q");
    ASSERT_TRUE(t.waitFor("ARE YOU SURE YOU WANT TO EXIT?")) << t.screen();
    t.keys("y");
    ASSERT_TRUE(t.waitFor("Lumenia alb")) << t.screen();
    // Every cell as it was before the tree program ran.
    std::string back;
    for (int i = 0; i < 100 && (back = t.screen()) != grid; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(back, grid);
}

}  // namespace
}  // namespace arbrix_e2e
