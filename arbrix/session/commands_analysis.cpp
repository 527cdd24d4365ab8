// The analyses beside the program's own figures, as commands and keys:
// exact lengths (EXACT, e), trying every place for a subtree (PLACES, t),
// the kept trees together (TREES), undo and redo (UNDO, REDO, Ctrl-Z,
// Ctrl-Y), the colour legend (LEGEND, l), and trees and tables in the forms
// other programs read (READ and TSAVE of Newick and NEXUS files, XSTEPS and
// LIST to .csv and .json).

#include <algorithm>
#include <cstdio>
#include <string>

#include "arbrix/reports/analysis_reports.h"
#include "arbrix/reports/foreign_tree_file.h"
#include "arbrix/reports/partition_fit.h"
#include "arbrix/reports/report_text.h"
#include "arbrix/session/command_handlers.h"
#include "arbrix/session/command_values.h"
#include "arbrix/session/key_handlers.h"
#include "arbrix/session/refusals.h"
#include "arbrix/session/screen_hooks.h"
#include "arbrix/session/tree_refresh.h"
#include "arbrix/tree/tree_edit.h"
#include "arbrix/tree/tree_formats.h"
#include "core/file_text.h"

namespace arbrix {

namespace {

// Moves through the history: the state now goes to the other list.
// Nothing to go back or forward to: said, and on the screen with the bell;
// a batch run's line did no wrong (nothing was lost or left undone).
void nothingToMove(Session& s, bool undo) {
    showSessionMessage(s, undo ? "NOTHING TO UNDO" : "NOTHING TO REDO");
    if (s.options.batchFile.empty()) ringBell(s);
}

void moveThroughHistory(Session& s, bool undo) {
    std::vector<EditSnapshot>& from = undo ? s.history.undo : s.history.redo;
    std::vector<EditSnapshot>& to = undo ? s.history.redo : s.history.undo;
    if (from.empty() || !haveMatrix(s)) {
        nothingToMove(s, undo);
        return;
    }
    EditSnapshot now = takeSnapshot(s.model, s.matrix);
    EditSnapshot back = std::move(from.back());
    from.pop_back();
    if (!snapshotFits(back, s.model, s.matrix)) {
        // Recorded for a matrix read over since: nothing of it can come back.
        s.history.undo.clear();
        s.history.redo.clear();
        nothingToMove(s, undo);
        return;
    }
    const bool codes = codesDiffer(now, back);
    const bool additivity = now.nonadditive != back.nonadditive;
    restoreSnapshot(back, s.model, s.matrix);
    if (additivity) {
        refreshBounds(s.model, s.matrix);
    } else if (codes) {
        computeScoreBounds(s.matrix, s.model.fit, s.model.score);
    }
    takeNewShape(s);
    restoreChildOrder(back, s.model);
    placeRowsAgain(s);
    to.push_back(std::move(now));
    s.history.moved = true;
    char text[80];
    std::snprintf(text, sizeof text, undo ? "UNDONE: %zu MORE TO UNDO" : "REDONE: %zu MORE TO REDO",
                  from.size());
    showSessionMessage(s, text);
}

// The node a tryout starts from: the one named, else the source node, else
// the current node unless it is the root; -1 when none is given.
int nodeToTry(Session& s, std::string_view named) {
    // A node named by the user wins even over a marked source node. nodeAnswer turns the text into
    // a number, and tryPlaces checks the result.
    if (!trimmed(named).empty()) return nodeAnswer(s, named);
    if (s.display.sourceNode >= 0) return s.display.sourceNode;
    // The root is left out because it has no other place to go. The comparison relies on the root
    // having the highest node number in use.
    if (s.display.currentNode >= 0 && s.display.currentNode < s.model.tree.root)
        return s.display.currentNode;
    return -1;
}

void tryPlaces(Session& s, int node, const std::string& path) {
    const Tree& t = s.model.tree;
    if (node < 0 || node >= t.root || (node >= t.ntax && t.childCount[node] == 0)) {
        showSessionMessage(s, "NO SUCH NODE TO MOVE");
        ringBell(s);
        return;
    }
    std::vector<Placement> places = tryEveryPlace(s.model, s.matrix, node, s.workers.threads());
    placeRowsAgain(s);
    if (places.empty()) {
        showSessionMessage(s, "NO PLACE TO MOVE IT TO");
        ringBell(s);
        return;
    }
    if (tableFormatOf(path) != TableFormat::none) {
        (void)writeTable(reportIo(s), path, placementTable(places), "places");
        return;
    }
    int chosen = -1;
    withReports(s, [&](const ReportContext& rc, const ReportIo& io) {
        clearText(io);
        textColour(io, rc.settings.ctext);
        std::string head;
        appendf(head, "\nPLACES FOR NODE %d, SHORTEST FIRST (NOW L=%d  Lw=%d)\n\n", node,
                s.model.score.length, s.model.score.weightedLength);
        print(io, head);
        if (!screenShown(s)) {
            print(io, placementLines(rc, places, 0, static_cast<int>(places.size())));
            return;
        }
        constexpr int perPage = 18;
        for (int first = 0;;) {
            print(io, placementLines(rc, places, first, perPage));
            const bool more = first + perPage < static_cast<int>(places.size());
            showMessage(io, more ? "NUMBER OF PLACE TO MOVE TO, + FOR MORE, ENTER FOR NONE: "
                                 : "NUMBER OF PLACE TO MOVE TO, ENTER FOR NONE: ");
            const std::string answer = trimmed(readLine(io));
            if (answer == "+" && more) {
                first += perPage;
                clearText(io);
                print(io, head);
                continue;
            }
            if (!answer.empty() && answer.front() >= '0' && answer.front() <= '9') {
                const int pick = core::leadingInteger(answer);
                if (pick >= 1 && pick <= static_cast<int>(places.size())) chosen = pick - 1;
            }
            showMessage(io, "");
            return;
        }
    });
    if (chosen < 0) return;
    if (moveSubtree(s.model.tree, node, places[static_cast<std::size_t>(chosen)].destination)) {
        s.display.sourceNode = s.display.destinationNode = -1;
        takeNewShape(s);
    }
}

void showLegend(Session& s) {
    withReports(s, [&](const ReportContext& rc, const ReportIo& io) {
        const core::Settings& st = rc.settings;
        clearText(io);
        // Solid blocks on the screen; a batch run's text has no glyphs.
        const std::string blocks = screenShown(s) ? "\xDB\xDB\xDB " : "### ";
        auto entry = [&](int colour, const std::string& text) {
            textColour(io, colour);
            print(io, "  " + blocks);
            textColour(io, st.ctext);
            const std::string shown = text + " (" + core::colourName(colour) + ")";
            print(io, shown);
            return static_cast<int>(shown.size() + 2 + blocks.size());
        };
        auto line = [&](int colour, const std::string& text) {
            entry(colour, text);
            print(io, "\n");
        };
        textColour(io, st.ctext);
        print(io, "\nCOLOURS OF THE TREE SCREEN\n\nHASHMARKS: ONE FOR EVERY CHANGE ON A BRANCH\n");
        line(st.cfor, "FORWARD CHANGE                CFOR");
        line(st.cfh, "FORWARD CHANGE, HOMOPLASTIC   CFH");
        line(st.crev, "REVERSAL                      CREV");
        line(st.crh, "REVERSAL, HOMOPLASTIC         CRH");
        print(io, st.hom == 0
                      ? "  HOMOPLASTIC (HOM 0): THE STATE ARISES MORE THAN ONCE ON THE TREE\n"
                      : "  HOMOPLASTIC (HOM 1): THE CHARACTER HAS MORE STEPS THAN IT NEEDS\n");
        print(io, "\nSTATES IN CHARACTER MODE (X): BRANCHES AND NAMES IN THE STATE'S COLOUR\n");
        StateColours colours = s.display.stateColours;
        takeStateColours(colours, st);
        // States 10 to 15 have no keys of their own; they stand beside 0 to
        // 5, each saying which state it shares its colour with, and beside 6
        // and 7 why some must.
        constexpr int rightColumn = 50;
        const char* const why[] = {"ONLY 15 COLOURS BESIDE THE", "BACKGROUND: SOME ARE SHARED"};
        for (int k = 0; k < core::stateColourCount; ++k) {
            const int used = entry(colours[k], "STATE " + std::to_string(k) +
                                                   "                       CS" + std::to_string(k));
            const int wide = k + core::stateColourCount;
            const bool beside = wide < missingStateColour;
            const bool note = k >= 6 && k < 8;
            if (beside || note)
                print(io,
                      std::string(static_cast<std::size_t>(std::max(1, rightColumn - used)), ' '));
            if (beside) {
                std::string text = "STATE " + std::to_string(wide);
                for (int j = 0; j < wide; ++j) {
                    if (colours[j] != colours[wide]) continue;
                    text += " LIKE " + std::to_string(j);
                    break;
                }
                (void)entry(colours[wide], text);
            } else if (note) {
                print(io, "  " + std::string(why[k - 6]));
            }
            print(io, "\n");
        }
        line(st.csm, "MISSING OR TIED               CSM");
        // A state drawn like a missing entry cannot be told from one.
        for (int k = 0; k < missingStateColour; ++k) {
            if (colours[k] != st.csm) continue;
            const std::string key =
                k < core::stateColourCount ? "CS" + std::to_string(k) + " OR " : "";
            print(io, "  STATE " + std::to_string(k) + " HAS THE COLOUR OF MISSING: SET " + key +
                          "CSM TO ANOTHER\n");
        }
        if (screenShown(s)) {
            print(io, "\nHIT ENTER TO CONTINUE ");
            (void)readLine(io);
        }
    });
}

}  // namespace

int cmd_EXACT(Session& s, std::string_view value) {
    if (!haveMatrix(s)) return 0;
    ExactFit exact;
    computeExactFit(s.model.tree, s.matrix, exact, &s.model.exact);
    const std::string path = trimmed(value);
    withReports(s, [&](const ReportContext& rc, const ReportIo& io) {
        if (tableFormatOf(path) != TableFormat::none)
            (void)writeExactTables(rc, io, path, exact);
        else
            showExactLengths(rc, io, exact, screenShown(s));
    });
    return 0;
}

int cmd_PLACES(Session& s, std::string_view value) {
    if (!haveMatrix(s)) return 0;
    // Takes "7", "7 places.csv" or "places.csv". When the first word is itself a table name no
    // node was given, so it becomes the path and the node comes from the marks on the screen.
    auto [first, rest] = firstWord(value);
    std::string named = first, path = rest;
    if (tableFormatOf(first) != TableFormat::none) named.clear(), path = first;
    int node = nodeToTry(s, named);
    // The user is asked only when a screen is up. In a batch run -1 goes on to tryPlaces, which
    // reports that there is no such node; leaving the prompt unanswered ends the command quietly.
    if (node < 0 && screenShown(s)) {
        showNumbersForPrompt(s);
        const auto answer = promptLine(s, "ENTER NODE TO TRY EVERY PLACE FOR: ");
        if (!answer) return 0;
        node = nodeAnswer(s, *answer);
    }
    tryPlaces(s, node, path);
    return 0;
}

int cmd_TREES(Session& s, std::string_view value) {
    if (keptTreesConsensus(s, value)) return 0;
    if (!haveMatrix(s)) return 0;
    const std::string text = trimmed(value);
    KeptTreesSummary summary;
    if (!summariseKeptTrees(s.model, s.matrix, summary)) {
        showSessionMessage(s, "NO TREES KEPT");
        ringBell(s);
        return 0;
    }
    placeRowsAgain(s);
    bool keep = text == "KEEP" || text == "keep";
    if (tableFormatOf(text) != TableFormat::none) {
        (void)writeTable(reportIo(s), text, keptTreeTable(summary), "trees");
        return 0;
    }
    withReports(s, [&](const ReportContext& rc, const ReportIo& io) {
        showKeptTreesSummary(rc, io, summary, screenShown(s));
        if (!keep && screenShown(s)) {
            showMessage(io, "KEEP THE STRICT CONSENSUS AS A TREE? (y or n) ");
            keep = isYes(readLine(io));
            showMessage(io, "");
        }
    });
    // The consensus becomes the tree shown, scored as any kept tree is.
    if (keep) (void)keepAndShowConsensus(s, summary.consensus, "strict consensus");
    return 0;
}

int cmd_UNDO(Session& s, std::string_view) {
    moveThroughHistory(s, true);
    return 0;
}

int cmd_REDO(Session& s, std::string_view) {
    moveThroughHistory(s, false);
    return 0;
}

int cmd_LEGEND(Session& s, std::string_view) {
    showLegend(s);
    return 0;
}

bool writeTableFor(Session& s, std::string_view command, std::string_view value) {
    const std::string path = trimmed(value);
    if (tableFormatOf(path) == TableFormat::none) return false;
    // XSTEPS from a data file sets weights and shows figures; a file it never writes.
    if (refusedFromDataFile(s, command)) return true;
    if (!haveMatrix(s)) return false;
    withReports(s, [&](const ReportContext& rc, const ReportIo& io) {
        if (command == "LIST") {
            (void)writeTable(io, path, changeTable(rc), "changes");
        } else {
            ExactFit exact;
            computeExactFit(s.model.tree, s.matrix, exact, &s.model.exact);
            (void)writeTable(io, path, characterTable(rc, exact), "characters");
        }
    });
    return true;
}

bool saveForeignTrees(Session& s, std::string_view value) {
    const std::string path = trimmed(value);
    const ForeignTreeForm form = foreignTreeFormOf(path);
    if (form == ForeignTreeForm::none) return false;
    // The name was recognised as a foreign form, so the command counts as dealt with although
    // there is nothing to write; false would send the caller on to write its own format under that
    // name.
    if (!haveMatrix(s)) return true;
    withReports(s, [&](const ReportContext& rc, const ReportIo& io) {
        (void)writeForeignTreeFile(rc, io, path, form);
    });
    return true;
}

bool readForeignTrees(Session& s, std::string_view value) {
    return readForeignTreeFile(s, value) != ForeignRead::notForeign;
}

ForeignRead readForeignTreeFile(Session& s, std::string_view value) {
    const std::string path = trimmed(value);
    core::FileText file;
    if (core::openFileText(path, file) != core::FileOpen::opened) return ForeignRead::notForeign;
    const std::string_view text = file.view();
    if (!isNexusText(text) && !isNewickText(text)) return ForeignRead::notForeign;
    if (!haveMatrix(s)) {
        showSessionMessage(s, "READ: A TREE FILE NEEDS A MATRIX READ FIRST");
        ringBell(s);
        return ForeignRead::failed;
    }
    std::vector<std::string> names(s.matrix.taxonNames.begin(),
                                   s.matrix.taxonNames.begin() + s.matrix.ntax);
    ForeignTrees read = readForeignTrees(text, names, s.matrix.ntax);
    // What a file cut short or rewritten meanwhile held is not taken at all.
    const bool changed = core::changedWhileRead(file);
    if (changed) {
        read.trees.clear();
        read.error = core::changeDescription(file);
    }
    int stored = 0;
    std::string leftOut;
    for (const ForeignTree& tree : read.trees) {
        // A tree the arrays cannot hold (more groups than a tree of these
        // taxa has nodes) ends the reading as loudly as one not understood.
        if (storeParsedTree(s.model, s.matrix, tree.tokens, tree.name) != core::Error::none) {
            const auto groups = std::count(tree.tokens.begin(), tree.tokens.end(), -1);
            read.error =
                "TREE " + tree.name +
                (groups > s.matrix.ntax - 1
                     ? ": MORE GROUPS THAN A TREE OF " + std::to_string(s.matrix.ntax) + " TAXA HAS"
                     : ": A GROUP OUTSIDE THE WHOLE TREE");
            break;
        }
        ++stored;
        if (!tree.missingTaxa.empty() && leftOut.empty()) {
            leftOut = "TREE " + tree.name + " LEAVES OUT TAXA";
            for (const int k : tree.missingTaxa) leftOut += " " + std::to_string(k);
            leftOut += ": PLACED AT THE ROOT";
        }
    }
    if (stored > 0) {
        s.treesRead = true;
        (void)recallTree(s.model.store, s.model.tree, s.model.store.current);
        // While starting, the layout comes once the screen's size is known.
        if (s.running) takeNewShape(s);
    }
    std::string message =
        std::to_string(stored) + (stored == 1 ? " TREE" : " TREES") + " READ FROM " + path;
    if (!read.error.empty()) message = "READ " + path + ": " + read.error + " (" + message + ")";
    s.lastMessage = message;
    if (!leftOut.empty()) {
        // Before the screen is up and in a batch run the message row is the
        // console already; on the screen the console keeps a copy.
        if (s.display.screenReady && s.options.batchFile.empty()) consoleWrite(s, leftOut + "\n");
        showSessionMessage(s, leftOut);
    }
    showSessionMessage(s, message);
    if (read.error.empty()) return ForeignRead::read;
    ringBell(s);
    return changed ? ForeignRead::changed : ForeignRead::failed;
}

int key_exactLengths(Session& s) {
    return cmd_EXACT(s, "");
}

// With no value given, the key starts from the marked source node or the current node, and asks
// when neither will do.
int key_tryPlaces(Session& s) {
    return cmd_PLACES(s, "");
}

int key_legend(Session& s) {
    return cmd_LEGEND(s, "");
}

int key_undo(Session& s) {
    moveThroughHistory(s, true);
    return 0;
}

int key_redo(Session& s) {
    moveThroughHistory(s, false);
    return 0;
}

}  // namespace arbrix
