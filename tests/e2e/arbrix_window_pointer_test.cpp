// The pointer in the real SDL window on an X display (Xvfb): mouse clicks
// sent with xdotool make a move in MOV mode, and the pointer box follows
// the mouse.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

using e2e::TempFolder;

bool installed(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Alt-M lights MOV; the first button on taxon 3, the second on node 5 move
// taxon 3 onto node 5's branch; then the mouse rests at (300, 200), away
// from every node, and the screen is taken.
constexpr const char* clicksScript = R"sh(
set -u
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>display.txt 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null' EXIT
for i in $(seq 1 100); do [ -s display.txt ] && break; sleep 0.1; done
export DISPLAY=:$(cat display.txt)
SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 "$ARBRIX" --transcript window.txt data.ss >arbrix.out 2>arbrix.err &
program=$!
window=$(timeout 20 xdotool search --sync --name '^arbrix$' | head -1)
[ -n "$window" ] || { echo "no window" >&2; kill $program; exit 101; }
for i in $(seq 1 100); do grep -q 'TREE' window.txt 2>/dev/null && break; sleep 0.1; done
sleep 0.3
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --window "$window" alt+m; sleep 0.3
xdotool mousemove --window "$window" 46 103; sleep 0.2
xdotool click --window "$window" 1; sleep 0.3
xdotool mousemove --window "$window" 26 79; sleep 0.2
xdotool click --window "$window" 3; sleep 0.3
xdotool mousemove --window "$window" 300 200
# A slow build may take a moment to draw the box there.
for i in $(seq 1 25); do
  sleep 0.2
  import -window "$window" shot.png 2>/dev/null
  [ "$(convert shot.png -format '%[hex:p{295,198}]' info: 2>/dev/null)" = "FFFFFF" ] && break
done
for p in 295,198 298,195 293,198; do convert shot.png -format "%[hex:p{$p}]\n" info:; done
xdotool key --window "$window" q; sleep 0.2
xdotool key --window "$window" y
timeout 20 tail --pid=$program -f /dev/null
wait $program
)sh";

// The last length the status line gave.
std::string lastLength(const std::string& transcript) {
    const std::size_t at = transcript.rfind("  L=");
    if (at == std::string::npos) return {};
    return transcript.substr(at, transcript.find(' ', at + 4) - at);
}

TEST(ArbrixWindowPointer, ClicksInMovModeMoveASubtreeAndTheBoxFollowsTheMouse) {
    for (const char* program : {"Xvfb", "xdotool", "import", "convert"}) {
        if (!installed(program)) GTEST_SKIP() << program << " is not installed";
    }
    // The same move by keys, headless, for the length it gives.
    TempFolder keys;
    keys.write("data.ss", fourTaxa());
    const auto byKeys = runArbrix(keys, "<Mouse 46 103 0>s<Mouse 26 79 0>dmqy", {"data.ss"});
    ASSERT_EQ(byKeys.returnCode, 0);
    const std::string moved = lastLength(keys.read("transcript.txt"));
    ASSERT_FALSE(moved.empty());
    ASSERT_NE(moved, "  L=7");

    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    options.environment = {std::string("ARBRIX=") + ARBRIX_EXE};
    options.timeoutSeconds = 60;
    const auto r = e2e::runProgram("/bin/sh", {"-c", clicksScript}, options);
    ASSERT_EQ(r.returnCode, 0) << r.err << dir.read("arbrix.err");
    const std::string t = dir.read("window.txt");
    EXPECT_NE(t.find("  L=7"), std::string::npos) << t;
    EXPECT_EQ(lastLength(t), moved) << t;

    // The box's left and top edges (screen pixels 295 and 195: the view
    // origin is 1, 1) around the mouse at (300, 200), in CHI
    // white, and nothing just left of it; the driver's arrow covers the rest
    // of the box from the hot spot on.
    EXPECT_NE(r.out.find("FFFFFF\nFFFFFF\n000000\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace arbrix_e2e
