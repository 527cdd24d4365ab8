// arbrix in its real SDL window on an X display (Xvfb), photographed from
// outside and ended by keys sent to the window.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/run_program.h"

namespace arbrix_e2e {
namespace {

// Starts a private X server, arbrix in its window on the example, waits until
// the window shows a picture, takes the screen with `import`, sends q and y,
// and ends with arbrix's own return code. The picture's colours go to the
// standard output.
constexpr const char* windowScript = R"sh(
set -u
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>display.txt 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null' EXIT
for i in $(seq 1 100); do [ -s display.txt ] && break; sleep 0.1; done
export DISPLAY=:$(cat display.txt)
# The X and GL libraries keep allocations to the end of the process, which
# the leak checker of a sanitizer build would report as the program's own.
SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 "$ARBRIX" moths.ss >arbrix.out 2>arbrix.err &
program=$!
window=$(timeout 20 xdotool search --sync --name '^arbrix$' | head -1)
[ -n "$window" ] || { echo "no window" >&2; kill $program; exit 101; }
for i in $(seq 1 100); do
  import -window root shot.png 2>/dev/null
  [ "$(convert shot.png -format '%[fx:maxima]' info: 2>/dev/null)" != "0" ] && break
  sleep 0.1
done
convert shot.png -unique-colors txt:- | grep -o '#[0-9A-F]\{6\}'
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --window "$window" q
xdotool key --window "$window" y
timeout 20 tail --pid=$program -f /dev/null
wait $program
)sh";

TEST(ArbrixWindow, ShowsTheCladogramInItsWindowAndEndsOnQAndY) {
    for (const char* program : {"Xvfb", "xdotool", "import", "convert"}) {
        if (!e2e::programOnPath(program)) GTEST_SKIP() << program << " is not installed";
    }
    e2e::TempFolder dir;
    std::filesystem::copy_file(std::string(PROJECT_SOURCE_DIR) + "/examples/moths.ss",
                               dir.file("moths.ss"));
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    options.environment = {std::string("ARBRIX=") + ARBRIX_EXE};
    options.timeoutSeconds = 60;
    const auto r = e2e::runProgram("/bin/sh", {"-c", windowScript}, options);
    EXPECT_EQ(r.returnCode, 0) << r.err << dir.read("arbrix.err");
    // Branches in light grey, forward and homoplastic marks in red and green.
    EXPECT_NE(r.out.find("#AAAAAA"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("#AA0000"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("#00AA00"), std::string::npos) << r.out;
    EXPECT_NE(dir.read("arbrix.out").find("ENDED GRACEFULLY"), std::string::npos);
}

}  // namespace
}  // namespace arbrix_e2e
