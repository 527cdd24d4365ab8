// GMODE WINDOW in a real SDL window on an X display (Xvfb): the window is
// made 1,600 x 1,000 pixels and the screen follows it, laid out afresh
// with the 200 terminals packed into its rows; the taxon names are read
// back from a photograph of the window.

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <regex>
#include <set>

#include "platform/graphics/palette.h"
#include "platform/graphics/text_at_any_row.h"
#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

constexpr const char* resizeScript = R"sh(
set -u
Xvfb -displayfd 3 -screen 0 1700x1100x24 -nolisten tcp 3>display.txt 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null' EXIT
for i in $(seq 1 100); do [ -s display.txt ] && break; sleep 0.1; done
export DISPLAY=:$(cat display.txt)
SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 "$ARBRIX" many.ss >arbrix.out 2>arbrix.err &
program=$!
window=$(timeout 20 xdotool search --sync --name '^arbrix$' | head -1)
[ -n "$window" ] || { echo "no window" >&2; kill $program; exit 101; }
sleep 1
xdotool windowmove --sync "$window" 0 0
xdotool windowsize --sync "$window" 1600 1000
# The picture of the new size: a status line at the window's last rows,
# starting at its left edge (the old picture scaled up, shown until the
# new one is drawn, stands between black bands), and the same picture
# twice running, so a busy machine's half-finished redraw is not taken.
for i in $(seq 1 150); do
  import -window "$window" shot.png 2>/dev/null
  if [ "$(convert shot.png -crop 120x8+0+992 -format '%[fx:maxima]' info: 2>/dev/null)" != "0" ]; then
    [ -f last.png ] && [ "$(compare -metric AE shot.png last.png null: 2>&1)" = "0" ] && break
    cp shot.png last.png
  fi
  sleep 0.2
done
xdotool key --window "$window" q
xdotool key --window "$window" y
timeout 20 tail --pid=$program -f /dev/null
wait $program
)sh";

std::string manyTaxa(int ntax) {
    std::mt19937 rng(28);
    std::string text = "xread\n'many'\n5 " + std::to_string(ntax) + "\n";
    for (int t = 0; t < ntax; ++t) {
        text += "Taxon" + std::to_string(t) + " ";
        for (int c = 0; c < 5; ++c) text += static_cast<char>('0' + rng() % 3);
        text += "\n";
    }
    text += ";\ntread ";
    std::function<void(int, int)> tree = [&](int first, int last) {
        if (first == last) {
            text += std::to_string(first) + " ";
            return;
        }
        const int middle = first + static_cast<int>(rng() % static_cast<unsigned>(last - first));
        text += "(";
        tree(first, middle);
        tree(middle + 1, last);
        text += ")";
    };
    tree(0, ntax - 1);
    return text + ";\nproc /;\n";
}

bool onPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(ArbrixWindowMode, AWindowResizedTo1600By1000ShowsEveryNameOf200Taxa) {
    for (const char* program : {"Xvfb", "xdotool", "import", "convert"}) {
        if (!onPath(program)) GTEST_SKIP() << program << " is not installed";
    }
    e2e::TempFolder dir;
    dir.write("many.ss", manyTaxa(200));
    dir.write("autoarbx.arx", "GMODE WINDOW;\n");
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    options.environment = {std::string("ARBRIX=") + ARBRIX_EXE,
                           "PATH=/usr/bin:/bin:/usr/local/bin"};
    options.timeoutSeconds = 90;
    const auto r = e2e::runProgram("/bin/sh", {"-c", resizeScript}, options);
    EXPECT_EQ(r.returnCode, 0) << r.err << dir.read("arbrix.err");
    platform::PngImage shot;
    ASSERT_TRUE(platform::readPng(dir.file("shot.png"), shot));
    ASSERT_EQ(shot.width, 1600);
    ASSERT_EQ(shot.height, 1000);
    // The photograph's colours back to the palette's indices, as the screen held them.
    platform::Graphics g;
    g.roomWidth = 1600;
    g.roomHeight = 1000;
    platform::setVideoMode(g, platform::VideoMode::window);
    ASSERT_EQ(g.config.textRows, 125);
    int unknown = 0;
    for (std::size_t i = 0; i < shot.rgb.size(); ++i) {
        int index = -1;
        for (int c = 0; c < 16; ++c)
            if ((platform::argbOf(platform::defaultPalette[c]) & 0xFFFFFF) == shot.rgb[i])
                index = c;
        unknown += index < 0;  // the mouse pointer's white and black are found as 15 and 0
        g.pages[0][i] = static_cast<std::uint8_t>(index < 0 ? 0 : index);
    }
    EXPECT_EQ(unknown, 0);
    // 121 rows of names (rows 3 to 123 of 125) for 200 taxa: the terminals
    // stand closer than a row, and every name is read back from the pixels
    // at whatever row it stands, each once and whole (a cell reads only
    // when it holds its glyph and nothing else), no two sharing a pixel.
    std::set<int> taxa;
    bool eachOnce = true, apart = true;
    std::vector<std::array<int, 4>> boxes;  // left, right, top, bottom
    std::string seen;
    const std::regex name("Taxon([0-9]+)");
    for (const platform::TextSeen& text : platform::textAtAnyRow(g.pages[0], 1600, 1000)) {
        seen += text.text + " ";
        for (std::sregex_iterator m(text.text.begin(), text.text.end(), name), end; m != end; ++m) {
            eachOnce = taxa.insert(std::stoi((*m)[1])).second && eachOnce;
            const std::array<int, 4> box = {
                text.x + 8 * static_cast<int>(m->position()),
                text.x + 8 * static_cast<int>(m->position() + m->length()) - 1, text.y, text.y + 7};
            for (const auto& b : boxes)
                apart = apart && (box[0] > b[1] || b[0] > box[1] || box[2] > b[3] || b[2] > box[3]);
            boxes.push_back(box);
        }
    }
    EXPECT_EQ(taxa.size(), 200u) << seen;
    EXPECT_EQ(*taxa.begin(), 0);
    EXPECT_EQ(*taxa.rbegin(), 199);
    EXPECT_TRUE(eachOnce) << seen;
    EXPECT_TRUE(apart);
    EXPECT_TRUE(e2e::contains(dir.read("arbrix.out"), "ENDED GRACEFULLY"));
}

}  // namespace
}  // namespace arbrix_e2e
