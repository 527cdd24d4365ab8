// The commands on the matrix, its codes, the outgroup and the tree, the
// macros, and the texts kept for printing.

#include <algorithm>
#include <string>

#include "arbrix/session/command_handlers.h"
#include "arbrix/session/refusals.h"
#include "arbrix/session/screen_hooks.h"
#include "arbrix/session/tree_refresh.h"
#include "arbrix/tree/tree_edit.h"

namespace arbrix {

namespace {

// The size is tested before anything is added, so ten macros fit and an eleventh MAC is refused
// whatever its text.
constexpr std::size_t maxMacros = 10;

// A numbered error without a message text: it ends the start, and while
// running it only rings the bell.
int commandError(Session& s, core::Error e) {
    if (!s.running) {
        // The error has no text of its own, so a message left by an earlier command must not stay
        // beside this exit code.
        s.lastMessage.clear();
        requestExit(s, core::code(e));
        return -1;
    }
    ringBell(s);
    return 0;
}

// Changed codes change which characters count and by how much: every
// character is optimised again, and the totals follow.
void codesChanged(Session& s) {
    if (!s.matrix.matrixRead || s.matrix.ntax == 0) return;
    refreshBounds(s.model, s.matrix);
    optimiseAll(s.model.tree, s.matrix, s.model.fit, s.model.score, TieRule::lowestState, nullptr,
                s.model.optimise);
    placeRowsAgain(s);
    s.display.fullRedraw = true;
}

}  // namespace

int cmd_PFILE(Session& s, std::string_view value) {
    // Typed alone it tells where prints go; an empty name would print nowhere.
    if (value.empty()) {
        showSessionMessage(s, "PRINT FILE: " + s.printFile);
        return 0;
    }
    s.printFile = std::string(value);
    if (s.running) showSessionMessage(s, "PRINT FILE: " + s.printFile);
    return 0;
}

int cmd_MAC(Session& s, std::string_view value) {
    if (s.macros.size() >= maxMacros) return commandError(s, core::Error::macroTableFull);
    const std::size_t blank = value.find(' ');
    if (blank == std::string_view::npos) return commandError(s, core::Error::macroNoBlank);
    Macro macro;
    for (const char c : value.substr(0, blank))
        macro.name.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    std::string_view file = value.substr(blank + 1);
    while (!file.empty() && file.front() == ' ') file.remove_prefix(1);
    macro.file = std::string(file);
    macro.definedByDataFile = fromDataFile(s);
    if (macro.definedByDataFile) {
        // Under a command's or macro's name the user's typed command would
        // run the data file's macro instead.
        const bool takenByMacro = std::any_of(s.macros.begin(), s.macros.end(),
                                              [&](const Macro& m) { return m.name == macro.name; });
        if (takenByMacro || commandTakesName(macro.name)) {
            showRefusal(s, core::macroNameRefusal(macro.name, takenByMacro));
            return 0;
        }
    }
    s.macros.push_back(std::move(macro));
    return 0;
}

int cmd_REROOT(Session& s, std::string_view) {
    if (!s.matrix.matrixRead || s.matrix.ntax == 0) return 0;
    if (rerootOnOutgroup(s.model.tree, s.matrix.primeOutgroup)) takeNewShape(s);
    return 0;
}

int cmd_CCODE(Session& s, std::string_view value) {
    if (!s.matrix.matrixRead) return 0;
    (void)core::readCcodeText(s.reader, s.matrix, value);
    // The recount runs whatever the reading returned, so the totals follow the codes the matrix
    // now holds.
    codesChanged(s);
    return 0;
}

int cmd_OUTGROUP(Session& s, std::string_view value) {
    if (!value.empty()) {
        (void)core::readOutgroupText(s.reader, s.matrix, value);
        return 0;
    }
    withReports(s, [&](const ReportContext&, const ReportIo& io) {
        clearText(io);
        print(io, "\n\nOUTGROUPS SET:\n\n");
        // The smaller of the two sizes keeps t inside the outgroup list when it is shorter than
        // the number of taxa.
        const int members =
            std::min<int>(s.matrix.ntax, static_cast<int>(s.matrix.outgroup.size()));
        for (int t = 0; t < members; ++t) {
            if (s.matrix.outgroup[t] == 0) continue;
            char line[96];
            std::snprintf(line, sizeof line, "%d.%s%s", t, s.matrix.taxonNames[t].c_str(),
                          t == s.matrix.primeOutgroup ? " PRIME\n" : "\n");
            print(io, line);
        }
    });
    waitForEnter(s);
    return 0;
}

int cmd_READ(Session& s, std::string_view value) {
    if (readForeignTrees(s, value)) return 0;
    (void)core::readDataFile(s.reader, s.matrix, std::string(value));
    if (s.ending.requested) return -1;
    // The kept tree is recalled before codesChanged, so that the optimising there works on the
    // recalled tree and the new data together.
    if (s.model.store.count > 0 && s.matrix.ntax > 0) {
        if (recallTree(s.model.store, s.model.tree, s.model.store.current)) takeNewShape(s);
    }
    codesChanged(s);
    return 0;
}

}  // namespace arbrix
