// libFuzzer target for the cladogram drawing: any tree the tread reader
// builds over a small matrix, under any mix of the display switches, is laid
// out and drawn with every node current, marked and numbered in turn. The
// first eight bytes choose the switches; the rest is the tree text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "arbrix/display/display.h"
#include "core/reader/reader.h"

namespace {

constexpr std::string_view matrix =
    "xread 'fuzz' 6 7\n"
    "a 000000\nb 1001?1\nc 110121\nd 2111-0\ne 221100\nf 3?2210\ng 332201\n;\n";

struct Model {
    core::DataMatrix matrix;
    arbrix::TreeModel model;
    core::Settings settings;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8 || size > 512) return 0;
    Model f;
    core::resetSettings(f.settings, core::Flavour::tree);
    const std::uint8_t* bits = data;
    f.settings.dichot = bits[0] & 1;
    f.settings.align = (bits[0] >> 1) & 1;
    f.settings.mctree = (bits[0] >> 2) & 1;
    f.settings.mono = (bits[0] >> 3) & 1;
    f.settings.hind = (bits[0] >> 4) & 1;
    f.settings.naked = (bits[0] >> 5) & 1;
    f.settings.hom = (bits[0] >> 6) & 1;
    f.settings.balance = (bits[0] >> 7) & 1;
    f.settings.hwscrn = bits[1] % 8;
    f.settings.hdscrn = bits[2] % 8;
    f.settings.hhscrn = bits[3] % 40;
    f.settings.tiscrn = bits[4] % 100;

    core::Reader r;
    r.flavour = core::Flavour::tree;
    r.hooks.matrixSized = [&](core::DataMatrix& m) {
        return arbrix::allocateTreeArrays(f.model, m, 10);
    };
    r.hooks.storeTree = [&](const std::vector<int>& tokens, std::string_view name) {
        return arbrix::storeParsedTree(f.model, f.matrix, tokens, name);
    };
    const std::string text = std::string(matrix) + "tread " +
                             std::string(reinterpret_cast<const char*>(data + 8), size - 8) +
                             ";\nproc /;\n";
    const core::ReadOutcome outcome = core::readDataText(r, f.matrix, text);
    if (outcome.returnCode() != 0 || !f.matrix.matrixRead) return 0;
    // As the program does when the file stored no tree.
    if (f.model.store.count == 0 && !arbrix::makePectinate(f.model.tree)) return 0;
    arbrix::refreshBounds(f.model, f.matrix);

    arbrix::Display d;
    platform::Graphics g;
    arbrix::Scene scene{f.matrix, f.model, f.settings, nullptr, {}, {}};
    static constexpr platform::VideoMode modes[] = {
        platform::VideoMode::ega, platform::VideoMode::vga, platform::VideoMode::cgaMono,
        platform::VideoMode::cgaColour};
    d.geometry.mode = modes[bits[5] % 4];
    d.slantedBranches = bits[5] & 4;
    d.characterMode = bits[5] & 8;
    d.showNumbers = bits[5] & 16;
    d.showStateValues = bits[5] & 32;
    d.currentCharacter = bits[6] % 8 - 1;  // also one outside the characters
    arbrix::layoutTree(d, scene);
    arbrix::resetLayout(d, scene);
    d.currentNode = f.model.tree.root;
    arbrix::initScreen(d, g, scene);
    arbrix::scrollView(d, scene, static_cast<std::int8_t>(bits[7]) / 8,
                       static_cast<std::int8_t>(bits[7]) % 8);
    arbrix::redrawScreen(d, g, scene);
    for (int node = 0; node <= f.model.tree.root; ++node) {
        d.sourceNode = node;
        d.destinationNode = f.model.tree.root - node;
        f.model.selected[node] = 1;
        arbrix::highlightNode(d, g, scene, node, true);
        arbrix::drawMarkers(d, g);
        arbrix::drawSelection(d, g, scene);
        arbrix::showNodeNumbers(d, g, scene);
    }
    arbrix::redrawScreen(d, g, scene);
    arbrix::drawTreeList(d, g, scene);
    return 0;
}
