// The text page on a real terminal: the demo program runs in an 80 x 25 tmux
// window; what tmux shows of it, and the DOS codes it logs for the keys tmux
// sends, are checked.

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/run_program.h"

namespace {

bool haveTmux() {
    return std::system("tmux -V >/dev/null 2>&1") == 0;
}

std::string output(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// One tmux server of its own with one window running the demo.
struct DemoPane {
    e2e::TempFolder folder;
    // A server of its own for every pane: a pane opened right after another
    // closed must never meet the old server still exiting.
    std::string socket = "textpage-" + std::to_string(::getpid()) + "-" +
                         std::filesystem::path(folder.path).filename().string();

    DemoPane(int width, const std::string& term, int height = 25) {
        folder.write("tmux.conf", "set -g status off\n");
        tmux("-f " + folder.file("tmux.conf") + " new-session -d -s demo -x " +
             std::to_string(width) + " -y " + std::to_string(height) + " 'sleep 600'");
        // Started once the window has its size, so the demo sees 25 rows.
        tmux("respawn-pane -k -t demo 'env TERM=" + term + " LANG=C.UTF-8 " + TEXTPAGE_DEMO_EXE +
             " " + folder.file("keys.log") + "; echo RC=$?; sleep 600'");
    }
    ~DemoPane() { tmux("kill-server"); }

    std::string tmux(const std::string& arguments) const {
        return output("tmux -L " + socket + " " + arguments + " 2>&1");
    }
    std::vector<std::string> log() const {
        return folder.exists("keys.log") ? lines(folder.read("keys.log"))
                                         : std::vector<std::string>{};
    }
    std::vector<std::string> screen(bool escapes = false) const {
        return lines(tmux(std::string("capture-pane -p -t demo") + (escapes ? " -e" : "")));
    }
    // Polls, for at most ten seconds, until `ready` holds.
    template <typename Ready>
    bool waitFor(Ready ready) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!ready()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    bool started() const {
        return waitFor([&] {
            const auto l = log();
            return !l.empty() && l[0] == "READY";
        });
    }
};

// The parts of `text` in order: each must follow the one before.
bool inOrder(const std::string& text, const std::vector<std::string>& parts) {
    std::size_t at = 0;
    for (const auto& part : parts) {
        at = text.find(part, at);
        if (at == std::string::npos) return false;
        at += part.size();
    }
    return true;
}

TEST(TextpageTerminal, ShowsCellsBoxGlyphsAndColours) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    DemoPane pane(80, "tmux-256color");
    ASSERT_TRUE(pane.started());
    const auto rows = pane.screen();
    ASSERT_GE(rows.size(), 25u);
    EXPECT_EQ(rows[0], "TEXTPAGE DEMO");
    EXPECT_EQ(
        rows[2], "  \u250c" + [] {
            std::string line;
            for (int i = 0; i < 18; ++i) line += "\u2500";
            return line;
        }() + "\u2510");
    EXPECT_EQ(rows[3].substr(0, 11), "  \u2502 BOXED");
    EXPECT_EQ(rows[8], "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(rows[10], "\u263a\u2665\u2591\u2588\u03b1\u00b0\u221a\u00e9");
    EXPECT_EQ(rows[24], std::string(79, ' ') + "Z");

    const auto coloured = pane.screen(true);
    ASSERT_GE(coloured.size(), 25u);
    EXPECT_TRUE(inOrder(coloured[0], {"\x1b[97m", "\x1b[44m", "TEXTPAGE"}))
        << "bright white on blue: attribute 0x1f";
    // PC colour order as the terminal's: blue is PC 1 and the terminal's 4.
    const int foregrounds[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
    const int backgrounds[16] = {40,  44,  42,  46,  41,  45,  43,  47,
                                 100, 104, 102, 106, 101, 105, 103, 107};
    std::vector<std::string> fg, bg;
    for (int c = 0; c < 16; ++c) {
        fg.push_back("\x1b[" + std::to_string(foregrounds[c]) + "m" + static_cast<char>('A' + c));
        if (c > 0)
            bg.push_back("\x1b[" + std::to_string(backgrounds[c]) + "m" +
                         static_cast<char>('a' + c));
    }
    EXPECT_TRUE(inOrder(coloured[8], fg)) << coloured[8];
    EXPECT_TRUE(inOrder(coloured[9], bg)) << "bit 7 is a bright background: " << coloured[9];
    EXPECT_TRUE(inOrder(coloured[24], {"\x1b[93m", "\x1b[41m", "Z"}));
    pane.tmux("send-keys -t demo C-x");
}

struct KeyCase {
    const char* tmuxKey;
    const char* logged;
};

// Every key the editor acts on, as tmux names it and as the demo logs it.
constexpr KeyCase keyCases[] = {
    {"F1",      "0 59" },
    {"F2",      "0 60" },
    {"F10",     "0 68" },
    {"S-F1",    "0 84" },
    {"S-F10",   "0 93" },
    {"Up",      "0 72" },
    {"Down",    "0 80" },
    {"Left",    "0 75" },
    {"Right",   "0 77" },
    {"Home",    "0 71" },
    {"End",     "0 79" },
    {"PPage",   "0 73" },
    {"NPage",   "0 81" },
    {"IC",      "0 82" },
    {"DC",      "0 83" },
    {"C-PPage", "0 132"},
    {"C-NPage", "0 118"},
    {"C-Home",  "0 119"},
    {"C-End",   "0 117"},
    {"C-Left",  "0 115"},
    {"C-Right", "0 116"},
    {"M-f",     "0 33" },
    {"M-x",     "0 45" },
    {"M-1",     "0 120"},
    {"M-0",     "0 129"},
    {"M--",     "0 130"},
    {"M-=",     "0 131"},
    {"M-[",     "0 26" },
    {"M-]",     "0 27" },
    {"Enter",   "13"   },
    {"Tab",     "9"    },
    {"BSpace",  "8"    },
    {"Escape",  "27"   },
    {"a",       "97"   },
    {"C-a",     "1"    },
};

void checkKeys(const std::string& term) {
    DemoPane pane(80, term);
    ASSERT_TRUE(pane.started());
    std::size_t expected = 1;
    for (const auto& k : keyCases) {
        SCOPED_TRACE(k.tmuxKey);
        pane.tmux(std::string("send-keys -t demo ") + k.tmuxKey);
        ++expected;
        // One key at a time: an Esc followed too soon by the next key would
        // rightly read as an Alt chord.
        ASSERT_TRUE(pane.waitFor([&] { return pane.log().size() >= expected; }));
        EXPECT_EQ(pane.log()[expected - 1], k.logged);
    }
    pane.tmux("send-keys -t demo C-x");
    EXPECT_TRUE(pane.waitFor([&] {
        const auto rows = pane.screen();
        return !rows.empty() && rows[0] == "RC=0";
    }));
}

TEST(TextpageTerminal, KeysArriveAsDosCodesUnderTmuxsOwnDescription) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    checkKeys("tmux-256color");
}

TEST(TextpageTerminal, KeysArriveAsDosCodesUnderTheXtermDescription) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    checkKeys("xterm-256color");
}

TEST(TextpageTerminal, KeysArriveAsDosCodesUnderTheScreenDescription) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    checkKeys("screen-256color");
}

TEST(TextpageTerminal, ASmallWindowGetsAClearMessageWithTheRemedyAndMinusOne) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    struct Case {
        int width, height;
        std::string size, remedy;
    };
    const Case cases[] = {
        {70, 25, "70 x 25", "ENLARGE THE WINDOW TO AT LEAST 80 COLUMNS BY 24 ROWS"},
        {80, 23, "80 x 23", "ENLARGE THE WINDOW TO AT LEAST 80 COLUMNS BY 24 ROWS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        DemoPane pane(c.width, "tmux-256color", c.height);
        std::vector<std::string> rows;
        ASSERT_TRUE(pane.waitFor([&] {
            rows = pane.screen();
            return rows.size() > 2 && rows[2] == "RC=255";
        })) << (rows.empty() ? "" : rows[0]);
        EXPECT_EQ(rows[0],
                  "THE TERMINAL IS " + c.size + ": AT LEAST 80 COLUMNS BY 24 ROWS ARE NEEDED");
        EXPECT_EQ(rows[1], c.remedy);
    }
}

}  // namespace
