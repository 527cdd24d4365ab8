// arbrix's tree screen in a terminal: the program on a pseudo-terminal
// whose other side answers the terminal's questions as a sixel, kitty or
// plain terminal would, and reads back what the program drew.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>

#include "platform/terminal/fake_terminal.h"
#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

struct PtyRun {
    int returnCode = -1;
    std::string output;  // everything the program wrote on the terminal
};

// Runs arbrix in `dir` on a pseudo-terminal of `columns` x `rows` cells of
// `cellWidth` x `cellHeight` pixels; every device-attributes question is
// answered with `answers`.
PtyRun runOnPty(const e2e::TempFolder& dir, const std::vector<std::string>& arguments,
                const std::string& answers, int columns, int rows, int cellWidth, int cellHeight) {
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
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            break;
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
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

}  // namespace
}  // namespace arbrix_e2e
