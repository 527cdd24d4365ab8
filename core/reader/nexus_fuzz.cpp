// libFuzzer target for the NEXUS reader: whole files in both programs,
// starting or running. The first byte chooses how; the rest is the file,
// given its "#NEXUS" when it lacks one so that every input reaches the
// reader. Each file is read twice, the second time one character at a time,
// and both readings must agree; whatever it reads must hold together; and
// a matrix read whole, written as NEXUS by the programs' writer, must read
// back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/nexus_writer.h"
#include "core/reader/reader.h"

namespace {

// Aborts rather than asserts, so that the check also works in a build with NDEBUG; libFuzzer takes
// the abort for a crash and keeps the input.
void check(bool ok) {
    if (!ok) std::abort();
}

// The tree hook holds m by reference: m has to live as long as the reader uses the hook, and ntax
// is looked up when a tree arrives, since the matrix is still empty when this is called.
void wire(core::Reader& r, const core::DataMatrix& m) {
    r.hooks.storeTree = [&m](const std::vector<int>& tokens, std::string_view) {
        check(!tokens.empty() && tokens.front() == core::openGroupToken);
        std::vector<char> seen(static_cast<std::size_t>(m.ntax), 0);
        for (int t : tokens) {
            if (t == core::openGroupToken || t == core::closeGroupToken) continue;
            // The range is tested before seen[t] is touched. A tree may leave taxa out but may not
            // name one twice.
            check(t >= 0 && t < m.ntax && !seen[t]);
            seen[t] = 1;
        }
        return core::Error::none;
    };
    r.hooks.weightChanged = [](int, int oldWeight, int newWeight) {
        check(oldWeight >= 0 && oldWeight <= 255 && newWeight >= 0 && newWeight <= 255);
    };
}

void checkMatrix(const core::DataMatrix& m) {
    // Tread sections and their taxon names go in pairs even when no matrix was read; what follows
    // holds only after one.
    check(m.treadSections.size() == m.treadTaxonNames.size());
    if (!m.matrixRead) return;
    check(m.ntax > 0 && m.nchar > 0);
    for (int c = 0; c < m.nchar; ++c) {
        const core::CharacterInfo& info = m.characters[c];
        check(info.highestState >= 0 && info.highestState < core::wideMaxStates);
        check(info.missingCount >= 0 && info.missingCount <= m.ntax);
        // A character's sets are indices into characterSets in strictly rising order, which also
        // rules out a set listed twice.
        for (std::size_t k = 0; k < info.sets.size(); ++k) {
            check(info.sets[k] < m.characterSets.size());
            check(k == 0 || info.sets[k - 1] < info.sets[k]);
        }
    }
    for (int t = 0; t < m.ntax; ++t) check(m.taxonNames[t].size() <= core::maxNameLength);
    if (m.form == core::CellForm::codes) {
        for (int t = 0; t < m.ntax; ++t)
            for (int c = 0; c < m.nchar; ++c) {
                const char code = m.codes[t][c];
                // A bracket code is firstBracketCode plus an index into cellTexts. Without the
                // cast to unsigned char, a code above 127 would be negative where char is signed.
                if (core::isBracketCode(code))
                    check(static_cast<std::size_t>(static_cast<unsigned char>(code) -
                                                   core::firstBracketCode) < m.cellTexts.size());
            }
    }
    // Members are sized by the taxon capacity, not by the number of taxa read.
    for (const core::TaxonGroup& g : m.groups)
        check(g.members.size() == static_cast<std::size_t>(m.taxonCapacity));
    check(m.primeOutgroup == core::noPrimeOutgroup ||
          (m.primeOutgroup >= 0 && m.primeOutgroup < m.ntax));
}

void checkSame(const core::Reader& a, const core::DataMatrix& x, const core::ReadOutcome& ox,
               const core::Reader& b, const core::DataMatrix& y, const core::ReadOutcome& oy) {
    // Compared whatever the outcome: a reading that fails must fail with the same message and
    // place, and leave the same part of a matrix behind.
    check(ox.error == oy.error && ox.stopCode == oy.stopCode);
    check(a.lastMessage == b.lastMessage && a.lastLocation == b.lastLocation);
    check(x.ntax == y.ntax && x.nchar == y.nchar && x.taxonNames == y.taxonNames);
    check(x.nodeStates.sets == y.nodeStates.sets && x.codes == y.codes);
    check(x.wideSets == y.wideSets && x.cellTexts == y.cellTexts);
    check(x.totalMissing == y.totalMissing && x.treadSections == y.treadSections);
    for (int c = 0; c < x.nchar && c < y.nchar; ++c) {
        check(x.characters[c].highestState == y.characters[c].highestState);
        check(x.characters[c].missingCount == y.characters[c].missingCount);
        check(x.characters[c].nonadditive == y.characters[c].nonadditive);
        check(x.characters[c].weight == y.characters[c].weight);
    }
}

// Written and read again: the same taxa, cells and codes.
void checkWrittenBack(const core::Reader& r, const core::DataMatrix& m) {
    // Only the flavour is handed on. The nonadditive choice is not, so the written text itself has
    // to say which characters are nonadditive for the comparison below to hold.
    core::Reader again;
    again.flavour = r.flavour;
    core::DataMatrix back;
    wire(again, back);
    const std::string written = core::nexusText(m, {}, {});
    check(core::readDataText(again, back, written, "back.nex").returnCode() == 0);
    check(back.ntax == m.ntax && back.nchar == m.nchar);
    for (int t = 0; t < m.ntax; ++t)
        check(core::wholeTaxonName(back, t) == core::wholeTaxonName(m, t));
    if (m.form == core::CellForm::stateSets) {
        check(back.wideStates == m.wideStates);
        for (int t = 0; t < m.ntax; ++t)
            for (int c = 0; c < m.nchar; ++c)
                check(m.wideStates ? core::wideCell(back, t, c) == core::wideCell(m, t, c)
                                   : core::stateCell(back, t, c) == core::stateCell(m, t, c));
    } else {
        for (int t = 0; t < m.ntax; ++t)
            for (int c = 0; c < m.nchar; ++c) {
                const char a = m.codes[t][c], b = back.codes[t][c];
                // The number in a bracket code depends on the order in which the sets were met, so
                // the texts behind two codes are compared and not the codes.
                check(core::isBracketCode(a) ? core::bracketText(back, b) == core::bracketText(m, a)
                                             : a == b);
            }
    }
    for (int c = 0; c < m.nchar; ++c) {
        const core::CharacterInfo& x = m.characters[c];
        const core::CharacterInfo& y = back.characters[c];
        check(x.nonadditive == y.nonadditive && x.weight == y.weight &&
              x.deactivated == y.deactivated && x.name == y.name);
    }
    // Every set that holds characters, found again by its partition and name.
    for (std::size_t k = 0; k < m.characterSets.size(); ++k) {
        bool any = false;
        for (int c = 0; c < m.nchar && !any; ++c)
            any = core::inCharacterSet(m, c, static_cast<int>(k));
        // A set without characters need not come back from the written file, so it is not looked
        // for.
        if (!any) continue;
        // The set may have another index in the matrix read back, hence the search by name and
        // partition together.
        int found = -1;
        for (std::size_t j = 0; j < back.characterSets.size(); ++j)
            if (back.characterSets[j].name == m.characterSets[k].name &&
                back.characterSets[j].partition == m.characterSets[k].partition)
                found = static_cast<int>(j);
        check(found >= 0);
        for (int c = 0; c < m.nchar; ++c)
            check(core::inCharacterSet(m, c, static_cast<int>(k)) ==
                  core::inCharacterSet(back, c, found));
    }
    check(back.primeOutgroup == m.primeOutgroup);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Bit 0 picks the program, bit 1 starting or running, bit 2 the nonadditive choice: 5 is the
    // editor, starting, with the choice off. The higher bits change nothing.
    const std::uint8_t choice = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // Only all capitals or all small letters count as the header here; a text beginning "#Nexus"
    // gets another line before it.
    if (text.size() < 6 || (text.compare(0, 6, "#NEXUS") != 0 && text.compare(0, 6, "#nexus") != 0))
        text.insert(0, "#NEXUS\n");

    core::Reader fast;
    fast.flavour = (choice & 1) ? core::Flavour::editor : core::Flavour::tree;
    fast.running = (choice & 2) != 0;
    if (choice & 4) fast.nonadditiveChoice = core::ReadChoice::off;
    core::DataMatrix m;
    wire(fast, m);
    const core::ReadOutcome a = core::readDataText(fast, m, text, "fuzz.nex");
    checkMatrix(m);

    core::Reader slow;
    slow.flavour = fast.flavour;
    slow.running = fast.running;
    slow.nonadditiveChoice = fast.nonadditiveChoice;
    // Turns off the windows of sixteen cells, so that each cell takes the table look-up; both ways
    // have to store the same.
    slow.plainWindows = false;
    core::DataMatrix n;
    wire(slow, n);
    const core::ReadOutcome b = core::readDataText(slow, n, text, "fuzz.nex");
    checkSame(fast, m, a, slow, n, b);
    // After an error the matrix may be half filled, so only a reading without one is written back.
    if (a.returnCode() == 0 && m.matrixRead) checkWrittenBack(fast, m);
    return 0;
}
