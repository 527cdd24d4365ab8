#include "arbrix/reports/session_writer.h"

#include <algorithm>
#include <bit>
#include <string_view>
#include <vector>

#include "arbrix/reports/code_lines.h"
#include "arbrix/reports/hennig86_save.h"
#include "arbrix/reports/report_file.h"
#include "arbrix/reports/report_text.h"
#include "arbrix/reports/tree_text.h"
#include "core/nexus_writer.h"
#include "core/reader/reader.h"
#include "core/set_commands.h"
#include "core/settings_writer.h"

namespace arbrix {

namespace {

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

std::span<const core::CharacterInfo> characterCodes(const core::DataMatrix& m) {
    return {m.characters.data(), at(m.nchar)};
}

// A file of any name but ".ss" may be read with characters nonadditive by
// default, so there the additive ones are listed too.
bool listsAdditive(std::string_view target) {
    return core::rulesFor(target, core::ReadChoice::byName, core::ReadChoice::byName).dialect;
}

// A row of the matrix as read. For a file read by the later dialect, a set
// of states in brackets, states above 9 as letters, a file's states above 15
// from the wide sets; a Hennig86 file (".ss") has no brackets, and a set is
// written by its lowest state, as its reader counts it, and a state above 9,
// which it cannot read, as missing. Rows of internal nodes hold one state
// each after optimisation.
void appendStates(const core::DataMatrix& m, int node, bool dialect, std::string& out) {
    const core::StateSet* row = m.nodeStates.row(node);
    const bool terminal = node < m.ntax && dialect;
    for (int c = 0; c < m.nchar; ++c) {
        if (!terminal) {
            const char state = stateCharacter(row[c]);
            out += dialect || (state >= '0' && state <= '9') ? state : '?';
            continue;
        }
        const std::uint32_t set = m.wideStates              ? core::wideCell(m, node, c)
                                  : core::isMissing(row[c]) ? core::wideMissingSet
                                                            : row[c];
        if (set == core::wideMissingSet) {
            out += '?';
        } else if ((set & (set - 1)) == 0) {
            out += core::stateCharacter(std::countr_zero(set));
        } else {
            out += '[';
            for (int st = 0; st < core::wideMaxStates; ++st)
                if (set & (1u << st)) out += core::stateCharacter(st);
            out += ']';
        }
    }
}

// «nstates num N;» before the matrix when a state above 9 stands in it, so
// that its letters read back; nothing otherwise.
void appendStateCount(const core::DataMatrix& m, std::string& out) {
    int highest = 0;
    for (int c = 0; c < m.nchar; ++c) highest = std::max(highest, m.characters[at(c)].highestState);
    if (highest >= core::maxStates) appendf(out, "nstates num %d;\n", std::max(highest + 1, 16));
}

// Calls `line` for every line of `text`, each with its line end.
template <typename LineFn>
void forEachLine(std::string_view text, LineFn line) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        line(text.substr(0, length));
        text.remove_prefix(length);
    }
}

// The reader keeps this much of a title.
constexpr std::size_t titleKept = 254;
constexpr std::string_view savedFromMark = "* THIS FILE SAVED FROM ARBRIX SESSION";

// The title of a saved session: the saved-from line first, then the data
// file's own title, so saving over the data file does not lose it. An
// earlier saved-from line is dropped, so titles do not grow with each save,
// and the whole stays within what the reader keeps; a settings block cut
// short there is left out rather than run half-written when read back.
std::string savedTitle(std::string_view dataFileName, std::string_view ownTitle) {
    std::string title;
    appendf(title, "%s USING FILE %s\n", std::string(savedFromMark).c_str(),
            quotedText(dataFileName).c_str());
    if (ownTitle.starts_with(savedFromMark)) {
        const std::size_t end = ownTitle.find('\n');
        ownTitle.remove_prefix(end == std::string_view::npos ? ownTitle.size() : end + 1);
    }
    if (title.size() >= titleKept) return title;
    std::string own(ownTitle.substr(0, titleKept - title.size()));
    std::replace(own.begin(), own.end(), '\'', '_');
    if (std::count(own.begin(), own.end(), '$') % 2 != 0) own.erase(own.rfind('$'));
    return title + own;
}

// "outgroup /prime others;" when any taxon is in the outgroup.
void appendOutgroup(const core::DataMatrix& m, std::string& out) {
    const bool prime =
        m.primeOutgroup >= 0 && m.primeOutgroup < m.ntax && m.outgroup[at(m.primeOutgroup)] != 0;
    std::string others;
    for (int t = 0; t < m.ntax; ++t) {
        if (m.outgroup[at(t)] == 0 || (prime && t == m.primeOutgroup)) continue;
        int last = t;
        while (last + 1 < m.ntax && m.outgroup[at(last + 1)] != 0 &&
               !(prime && last + 1 == m.primeOutgroup))
            ++last;
        appendf(others, " %d", t);
        if (last > t) appendf(others, ".%d", last);
        t = last;
    }
    if (!prime && others.empty()) return;
    out += "outgroup";
    if (prime) appendf(out, " /%d", m.primeOutgroup);
    out += others + ";\n";
}

// A matrix that a name read by Hennig86's rules cannot hold goes there only
// once the user has chosen how (`target` may become the dialect's name);
// then the file is opened. "NOT" when either says no.
bool openSavedMatrix(const core::DataMatrix& m, const std::vector<int>& rows, bool withCommands,
                     std::string& target, const ReportIo& io, core::SafeFile& file,
                     Hennig86Save& hennig86) {
    hennig86 = settleHennig86Save(m, rows, withCommands, target, io);
    if (hennig86.write && openDataFile(target, io, file)) return true;
    showNot(io, file, target);
    return false;
}

}  // namespace

std::string sessionTail(std::string_view tail, bool saveSettings, const core::Settings& settings) {
    if (!saveSettings) return std::string(tail);
    std::string out;
    bool inBlock = false;
    forEachLine(tail, [&](std::string_view line) {
        if (line.starts_with('$')) {
            inBlock = !inBlock;
        } else if (!inBlock) {
            out += line;
        }
    });
    // The old blocks end up replaced, but the character names kept in them
    // belong to the data, not to the settings, and go into the new block.
    if (!out.empty() && out.back() != '\n') out += '\n';
    // The settings lines begin on the line after the "$".
    out += "$\n";
    out += core::settingsLines(settings, core::Flavour::tree, core::LinesFor::dataFile);
    inBlock = false;
    forEachLine(tail, [&](std::string_view line) {
        if (line.starts_with('$')) {
            inBlock = !inBlock;
        } else if (inBlock &&
                   (line.starts_with("cn") || line.starts_with("CN") || line.starts_with('{'))) {
            out += line;
            if (!line.ends_with('\n')) out += '\n';
        }
    });
    out += "$\n";
    return out;
}

bool writeSession(const ReportContext& rc, const ReportIo& io, const std::string& path,
                  bool selectedOnly) {
    std::string target = path;
    if (target.empty()) {
        if (selectedOnly) return false;
        target = std::string(rc.dataFileName);
    }
    const core::DataMatrix& m = rc.matrix;
    std::vector<int> rows;
    if (selectedOnly) {
        for (int node = 0; node < rc.model.tree.root && at(node) < rc.model.selected.size();
             ++node) {
            if (rc.model.selected[at(node)]) rows.push_back(node);
        }
    } else {
        for (int j = 0; j < m.ntax; ++j) rows.push_back(j);
    }
    Hennig86Save hennig86;
    core::SafeFile file;
    if (!openSavedMatrix(m, rows, !selectedOnly, target, io, file, hennig86)) return false;
    showMessage(io, "SAVING FILE .... PLEASE WAIT");
    std::string text;
    if (listsAdditive(target)) appendStateCount(m, text);
    // The commands of the data file that the program neither reads nor runs
    // (the later dialect's mxram, piwe, hold ..., Hennig86's hennig, bb ...),
    // where they stood.
    if (!selectedOnly)
        text += core::keptCommandsText(m, core::DataMatrix::Place::beforeMatrix, hennig86.forms);
    text += "xread\n";
    text += "'" + savedTitle(rc.dataFileName, m.title) + "'";
    appendf(text, "%d %d\n", m.nchar, static_cast<int>(rows.size()));
    for (int node : rows) {
        if (node < m.ntax) {
            text += paddedFileName(m.taxonNames[at(node)], m.longestNameLength);
        } else {
            appendf(text, "node%d ", node);
        }
        appendStates(m, node, listsAdditive(target), text);
        text += '\n';
        // Rows go out as they are made, so a large matrix is never held twice.
        file.write(text);
        text.clear();
    }
    text += ";\n";
    writeCharacterCodes(characterCodes(m), text, listsAdditive(target));
    // The character sets, where the file is read by the dialect that has them.
    if (listsAdditive(target)) text += core::setCommandsText(m);
    if (!selectedOnly) {
        // The outgroup is the session's as much as its codes; a saved session
        // that dropped it would reroot elsewhere when read again.
        appendOutgroup(m, text);
        text += core::keptCommandsText(m, core::DataMatrix::Place::afterMatrix, hennig86.forms);
        (void)writeTreadSection(rc, io, text);
    }
    text += "proc /;\n";
    file.write(text);

    showMessage(io, "TO PROC /; ....NOW SAVE CURRENT ARBRIX ENV. IN FILE?");
    const bool saveSettings = isYes(readLine(io));
    if (!saveSettings) showMessage(io, "O.K., FINE ---- OLD arbrix parameters RESTORED");
    file.write(sessionTail(rc.tail, saveSettings, rc.settings));

    if (!rc.editedNameLines.empty()) {
        showMessage(io, "CHARACTER NAMES HAVE BEEN EDITED: ADD NEW NAMES TO FILE?");
        if (isYes(readLine(io))) {
            text = "$\n";
            for (const std::string& line : rc.editedNameLines) text += line + "\n";
            text += "$\n";
            file.write(text);
        } else {
            showMessage(io, "O.K., FINE ---- new names NOT ADDED TO FILE");
        }
    }
    if (!finishReportFile(file, io)) return false;
    // Nothing is lost unsaid: what Hennig86's forms dropped was asked about,
    // and the Hennig86 form has no place for some of what a NEXUS file
    // brings.
    std::string warning =
        core::hennig86LeavesOut(m, false, listsAdditive(target), hennig86.misfits.characterSets);
    if (hennig86.forms) {
        const std::string forms =
            core::hennig86Written(target, hennig86.misfits, treeHennig86Forms);
        warning = warning.empty() ? forms : forms + "; " + warning;
    }
    if (!warning.empty()) showMessage(io, warning);
    return true;
}

bool writeTreeMatrix(const ReportContext& rc, const ReportIo& io, const std::string& path,
                     int retained, bool constrained) {
    const core::DataMatrix& m = rc.matrix;
    const Tree& t = rc.model.tree;
    // The group columns: every internal node below the root (the root's group
    // holds every taxon), or only the selected ones.
    std::vector<int> groups;
    for (int node = t.ntax; node < t.root; ++node) {
        const bool selected = at(node) < rc.model.selected.size() && rc.model.selected[at(node)];
        if (!constrained || selected) groups.push_back(node);
    }
    if (constrained) {
        const bool up = screenUp(io);
        if (up) {
            clearText(io);
            std::string list;
            for (int node : groups) appendf(list, "node %d selected\n", node);
            print(io, list);
        }
        if (groups.empty()) {
            showMessage(io, "NO NODES SELECTED!");
            bell(io);
            return false;
        }
        if (up) {
            showMessage(io, "HIT ANY KEY TO CONTINUE: ");
            pause(io, true);
        }
    }
    // The characters retained go where their cells can be read back.
    std::string target = path;
    std::vector<int> rows;
    for (int j = 0; retained != 0 && j < m.ntax; ++j) rows.push_back(j);
    Hennig86Save hennig86;
    core::SafeFile file;
    if (!openSavedMatrix(m, rows, false, target, io, file, hennig86)) return false;
    const int g = static_cast<int>(groups.size());
    std::string text;
    if (retained != 0 && listsAdditive(target)) appendStateCount(m, text);
    text += "xread\n'";
    if (constrained) text += "Constrained ";
    appendf(text, "ARBRIX tree matrix, %.*s\n%d chars retained from orig. matrix'\n",
            static_cast<int>(rc.startDate.size()), rc.startDate.data(), retained);
    appendf(text, "%d %d\n", retained + g, m.ntax);
    // Column k of taxon j is 1 when j lies below group k.
    std::vector<std::string> columns(at(m.ntax), std::string(at(g), '0'));
    std::vector<std::uint8_t> marks;
    for (int k = 0; k < g; ++k) {
        markTaxaBelow(t, groups[at(k)], marks);
        for (int j = 0; j < m.ntax; ++j) {
            if (marks[at(j)]) columns[at(j)][at(k)] = '1';
        }
    }
    for (int j = 0; j < m.ntax; ++j) {
        text += '\n';
        text += paddedFileName(m.taxonNames[at(j)], m.longestNameLength);
        if (retained != 0) appendStates(m, j, listsAdditive(target), text);
        text += columns[at(j)];
        file.write(text);
        text.clear();
    }
    text += "\n;";
    if (retained != 0) {
        text += '\n';
        writeCharacterCodes(characterCodes(m), text, listsAdditive(target));
    }
    if (constrained) {
        if (g == 1) {
            appendf(text, "\ncc /100 %d;", m.nchar);
        } else {
            appendf(text, "\ncc /100 %d.%d;", m.nchar, retained + g - 1);
        }
    }
    text += "\nproc /;\n";
    file.write(text);
    if (!finishReportFile(file, io)) return false;
    if (hennig86.forms)
        showMessage(io, core::hennig86Written(target, hennig86.misfits, treeHennig86Forms));
    return true;
}

}  // namespace arbrix
