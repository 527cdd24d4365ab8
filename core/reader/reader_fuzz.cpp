// libFuzzer target for the data-file reader: whole files in both programs,
// starting or running, and the string-mode bodies of the typed commands
// over a small matrix. The first byte chooses what the rest is read as. A
// whole file is read twice, the second time one character at a time, and
// both readings must agree.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/reader/reader.h"

namespace {

constexpr std::string_view smallMatrix =
    "xread 'small' 12 5\n"
    "alpha 0123?-.*0101\nbeta 1111000011?2\ngamma 2?2?2?2?2?2?\n"
    "delta 000000000000\nepsilon 999999999999\n;\n";

// The tree store's side: every token must be a group mark or a taxon of the
// matrix, and the tree must open with a group.
core::Error checkTree(const core::DataMatrix& m, const std::vector<int>& tokens) {
    if (tokens.empty() || tokens.front() != core::openGroupToken) std::abort();
    for (int t : tokens) {
        if (t != core::openGroupToken && t != core::closeGroupToken && (t < 0 || t >= m.ntax))
            std::abort();
    }
    return core::Error::none;
}

// Settings text: "{" lines go to the cnames reader, as the settings parser does.
int runSettings(core::Reader& r, core::DataMatrix& m, std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (line.starts_with('{')) (void)core::readCnamesEntry(r, m, line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return 0;
}

void checkMatrix(const core::DataMatrix& m) {
    // Every tree section the editor keeps knows the taxa it was read with.
    if (m.treadSections.size() != m.treadTaxonNames.size()) std::abort();
    for (int c = 0; c < m.nchar; ++c) {
        const core::CharacterInfo& info = m.characters[c];
        if (info.highestState < 0 || info.highestState > 9) std::abort();
        if (info.missingCount < 0 || info.missingCount > m.ntax) std::abort();
    }
    if (m.primeOutgroup != core::noPrimeOutgroup &&
        (m.primeOutgroup < 0 || m.primeOutgroup >= m.ntax))
        std::abort();
}

// What a program is handed for reading; the hooks point at r and m.
void wire(core::Reader& r, core::DataMatrix& m, bool cgat) {
    r.hooks.storeTree = [&m](const std::vector<int>& tokens, std::string_view) {
        return checkTree(m, tokens);
    };
    r.hooks.runSettingsText = [&r, &m](std::string_view t) { return runSettings(r, m, t); };
    r.hooks.runCommand = [&r, &m](std::string_view t) {
        // The editor's interpreter would hand TT bodies back to the reader.
        if (t.starts_with("tt ")) (void)core::readTaxonCodesText(r, m, t.substr(3));
        return 0;
    };
    r.hooks.cgatOn = [cgat] { return cgat; };
    r.hooks.weightChanged = [](int, int oldWeight, int newWeight) {
        if (oldWeight < 0 || oldWeight > 255 || newWeight < 0 || newWeight > 255) std::abort();
    };
}

// Rows read sixteen plain cells to a step and one character at a time must
// leave the same matrix and the same report.
void checkSameReading(const core::Reader& r, const core::DataMatrix& m, const core::ReadOutcome& a,
                      const core::Reader& slowReader, const core::DataMatrix& slow,
                      const core::ReadOutcome& b) {
    if (a.error != b.error || a.nonData != b.nonData || a.nonDataMessage != b.nonDataMessage ||
        a.stopCode != b.stopCode || r.lastMessage != slowReader.lastMessage ||
        r.lastLocation != slowReader.lastLocation)
        std::abort();
    if (m.ntax != slow.ntax || m.nchar != slow.nchar || m.taxonNames != slow.taxonNames ||
        m.nodeStates.sets != slow.nodeStates.sets || m.codes != slow.codes ||
        m.wideSets != slow.wideSets || m.cellTexts != slow.cellTexts ||
        m.totalMissing != slow.totalMissing || m.characters.size() != slow.characters.size())
        std::abort();
    for (std::size_t c = 0; c < m.characters.size(); ++c) {
        const core::CharacterInfo& x = m.characters[c];
        const core::CharacterInfo& y = slow.characters[c];
        if (x.highestState != y.highestState || x.lowestState != y.lowestState ||
            x.missingCount != y.missingCount)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t choice = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    core::Reader r;
    r.flavour = (choice & 1) ? core::Flavour::editor : core::Flavour::tree;
    r.running = (choice & 2) != 0;
    const bool cgat = (choice & 4) != 0;
    core::DataMatrix m;
    wire(r, m, cgat);

    switch ((choice >> 3) % 5) {
        case 0: {
            // The top bit reads the text by the later dialect's rules.
            const std::string_view name = (choice & 0x80) ? "fuzz.tnt" : "";
            const core::ReadOutcome a = core::readDataText(r, m, text, name);
            core::Reader slowReader;
            slowReader.flavour = r.flavour;
            slowReader.running = (choice & 2) != 0;
            slowReader.plainWindows = false;
            core::DataMatrix slow;
            wire(slowReader, slow, cgat);
            const core::ReadOutcome b = core::readDataText(slowReader, slow, text, name);
            checkSameReading(r, m, a, slowReader, slow, b);
            break;
        }
        default: {
            // The bodies need a matrix; it is read while starting.
            const bool running = r.running;
            r.running = false;
            if (core::readDataText(r, m, smallMatrix).returnCode() != 0) std::abort();
            r.running = running;
            switch ((choice >> 3) % 5) {
                case 1:
                    (void)core::readCcodeText(r, m, text);
                    break;
                case 2:
                    (void)core::readOutgroupText(r, m, text);
                    break;
                case 3:
                    (void)core::readTaxonCodesText(r, m, text);
                    break;
                default:
                    (void)core::readCnamesEntry(r, m, text);
                    break;
            }
        }
    }
    checkMatrix(m);
    return 0;
}
