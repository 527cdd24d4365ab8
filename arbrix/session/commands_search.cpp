// The tree search from the tree screen and from batch runs: SEARCH [options]
// and the f key. The search runs on the session's threads while this thread
// shows its progress on the message row and watches for Esc, which stops it
// with what it has found. The trees found go into the tree store after the
// trees already kept (those equal to a kept tree are not kept twice), and
// the first of them is shown; undo brings back the tree shown before.

#include <atomic>
#include <cstdio>
#include <set>
#include <thread>

#include "arbrix/search/collapse.h"
#include "arbrix/search/search_options.h"
#include "arbrix/session/command_handlers.h"
#include "arbrix/session/key_handlers.h"
#include "arbrix/session/screen_hooks.h"
#include "arbrix/session/tree_refresh.h"
#include "arbrix/tree/exact_length.h"
#include "arbrix/tree/parallel.h"
#include "base/text.h"
#include "platform/input/key_codes.h"

namespace arbrix {

namespace {

bool onScreen(const Session& s) {
    return s.display.screenReady && s.options.batchFile.empty();
}

std::string progressText(const search::SearchProgress& p, const search::SearchOptions& o,
                         double seconds) {
    char text[160];
    const auto stage = static_cast<search::SearchStage>(p.stage.load());
    const long long best = p.best.load();
    const std::string hits =
        std::to_string(p.hits.load()) + (o.hits > 0 ? "/" + std::to_string(o.hits) : "");
    std::snprintf(text, sizeof text,
                  "SEARCH: %s  REPLICATE %d  BEST %s  HITS %s  TREES %d  %.0f S  (ESC STOPS)",
                  search::stageName(stage), p.replicate.load() + (o.exact ? 0 : 1),
                  best < 0 ? "-" : std::to_string(best).c_str(), hits.c_str(), p.trees.load(),
                  seconds);
    return text;
}

// Runs the search on its own thread; on the screen, shows its progress and
// stops it on Esc.
search::SearchResult searchWatched(Session& s, const search::SearchOptions& o) {
    search::SearchProgress progress;
    search::SearchResult result;
    (void)runWatched(
        s,
        [&](const std::atomic<bool>& stop) {
            result = search::runSearch(s.matrix, o, progress, stop);
        },
        [&](double seconds, bool stopping) {
            return stopping ? std::string("SEARCH: STOPPING, KEEPING WHAT IT FOUND")
                            : progressText(progress, o, seconds);
        });
    return result;
}

// The groups of every tree kept already, so that none is kept twice.
std::set<search::GroupsKey> keptGroups(const TreeStore& store, int ntax) {
    std::set<search::GroupsKey> keys;
    for (int i = 0; i < store.count; ++i) {
        const StoredTree& e = store.entries[i];
        std::vector<int> parent = e.parent;
        const int root = parent.back();
        parent.back() = 2 * ntax;
        if (root < static_cast<int>(parent.size())) parent[root] = root + 1;
        keys.insert(search::groupsKeyOf(search::rootedFromParents(ntax, root, parent)));
    }
    return keys;
}

const char* endText(search::SearchEnd e) {
    switch (e) {
        case search::SearchEnd::finished:
            return "FINISHED";
        case search::SearchEnd::hitsReached:
            return "BEST LENGTH HIT ENOUGH TIMES";
        case search::SearchEnd::replicatesDone:
            return "ALL REPLICATES DONE";
        case search::SearchEnd::targetReached:
            return "TARGET LENGTH REACHED";
        case search::SearchEnd::timeUp:
            return "TIME UP";
        case search::SearchEnd::interrupted:
            return "STOPPED BY ESC";
    }
    return "";
}

// The word REPLACE, taken out of the options: the trees found then take the
// places of the trees kept before (the file's own trees, say, which would
// otherwise leave no room for them).
bool takeReplace(std::string_view value, std::string& rest) {
    bool replace = false;
    std::size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && (value[i] == ' ' || value[i] == '\t' || value[i] == ',')) ++i;
        std::size_t j = i;
        while (j < value.size() && value[j] != ' ' && value[j] != '\t' && value[j] != ',') ++j;
        if (j == i) break;
        const std::string_view word = value.substr(i, j - i);
        const std::string_view full = "REPLACE";
        if (word.size() >= 3 && word.size() <= full.size() &&
            base::equalsIgnoringCase(word, full.substr(0, word.size())))
            replace = true;
        else
            rest.append(rest.empty() ? "" : " ").append(word);
        i = j;
    }
    return replace;
}

void runSearchCommand(Session& s, std::string_view typed) {
    std::string value;
    const bool replace = takeReplace(typed, value);
    search::SearchOptions o;
    const unsigned cores = std::thread::hardware_concurrency();
    o.threads =
        s.options.threads > 0 ? s.options.threads : static_cast<int>(std::clamp(cores, 1u, 8u));
    // The replicates run on the session's threads, the optimiser's.
    o.sideBySide = [&s](int count, const std::function<void(int)>& body) {
        sideBySide(s.workers, count, body);
    };
    o.keep = 0;  // none asked for
    o.outgroup = s.matrix.primeOutgroup >= 0 && s.matrix.primeOutgroup < s.matrix.ntax
                     ? s.matrix.primeOutgroup
                     : 0;
    std::string wrong;
    if (!search::parseSearchOptions(value, o, wrong)) {
        s.lastMessage = "SEARCH: OPTION " + wrong + " NOT UNDERSTOOD";
        noteBatchFailure(s, batchNotUnderstoodCode);
        // Held, as the search's outcome is: after the f key the redraw of
        // the mode line would wipe it.
        holdMessage(s, s.lastMessage);
        ringBell(s);
        return;
    }
    // Unless KEEP= says how many, the trees found leave the store's last
    // place free, so that their consensus can be kept beside them.
    const int capacity = s.model.store.capacity;
    const bool keepAsked = o.keep > 0;
    const int limit = keepAsked || capacity < 2 ? capacity : capacity - 1;
    const int heldBefore = replace ? 0 : s.model.store.count;
    if (!keepAsked) o.keep = std::max(1, limit - heldBefore);
    if (!onScreen(s)) consoleWrite(s, "SEARCH: " + search::describeSearch(o) + "\n");
    const search::SearchResult r = searchWatched(s, o);
    if (r.trees.empty()) {
        holdMessage(s, "SEARCH: NO TREE FOUND");
        ringBell(s);
        return;
    }
    const int dropped = replace ? s.model.store.count : 0;
    if (replace) {
        s.model.store.count = 0;
        s.model.store.current = 0;
        s.model.store.consensusKept = 0;
    }
    // Kept after the trees already held, each scored as a kept tree is.
    std::set<search::GroupsKey> held = keptGroups(s.model.store, s.matrix.ntax);
    const int first = s.model.store.count;
    int again = 0, noRoom = 0;
    for (std::size_t i = 0; i < r.trees.size(); ++i) {
        if (!held.insert(search::groupsKeyOf(r.trees[i])).second) {
            ++again;
            continue;
        }
        if (s.model.store.count >= limit) {
            ++noRoom;
            continue;
        }
        const std::vector<int> parent = search::parentsOf(r.trees[i]);
        std::copy(parent.begin(), parent.end(), s.model.tree.parent.begin());
        s.model.tree.root = r.trees[i].root;
        relayout(s.model, s.matrix);
        const std::string name = "search " + std::to_string(i + 1) + "/" +
                                 std::to_string(r.trees.size()) + " Lw=" + std::to_string(r.length);
        (void)keepTree(s.model.store, s.model.tree, name, s.model.score.length);
    }
    const int kept = s.model.store.count - first;
    if (kept > 0) {
        (void)recallTree(s.model.store, s.model.tree, first);
    } else {
        // Nothing new kept: the first tree found is shown all the same, so
        // the search is not lost from sight (undo brings back the tree
        // shown before).
        const std::vector<int> parent = search::parentsOf(r.trees[0]);
        std::copy(parent.begin(), parent.end(), s.model.tree.parent.begin());
        s.model.tree.root = r.trees[0].root;
        relayout(s.model, s.matrix);
    }
    takeNewShape(s);
    // The exact figures of the tree now shown (the first found): the
    // program's own count on the status line may be higher.
    ExactFit exact;
    computeExactFit(s.model.tree, s.matrix, exact, &s.model.exact);
    char text[200];
    std::snprintf(text, sizeof text, "SEARCH: EXACT Lw=%lld L=%lld%s, %zu TREE%s",
                  static_cast<long long>(r.length), static_cast<long long>(exact.length),
                  r.proven ? " (SHORTEST, PROVEN)" : "", r.trees.size(),
                  r.trees.size() == 1 ? "" : "S");
    std::string message = text;
    if (kept > 0) {
        if (kept == 1)
            std::snprintf(text, sizeof text, ", KEPT AS %d", first);
        else
            std::snprintf(text, sizeof text, ", KEPT AS %d-%d", first, s.model.store.count - 1);
        message += text;
    }
    if (dropped > 0) message += ", IN PLACE OF " + std::to_string(dropped) + " KEPT BEFORE";
    if (again > 0) message += ", " + std::to_string(again) + " KEPT ALREADY";
    if (noRoom > 0) {
        message += ", " + std::to_string(noRoom) + " NOT KEPT: STORE FULL (MAXTREE)";
        if (kept == 0)
            message += ", THE FIRST SHOWN; SEARCH REPLACE KEEPS THEM INSTEAD OF THE KEPT TREES";
    }
    if (!onScreen(s)) {
        std::snprintf(text, sizeof text,
                      "SEARCH: %s AFTER %d REPLICATE%s, BEST LENGTH HIT %d TIME%s, "
                      "%.2f S, %lld REARRANGEMENTS\n",
                      endText(r.end), r.replicates, r.replicates == 1 ? "" : "S", r.hits,
                      r.hits == 1 ? "" : "S", r.seconds, static_cast<long long>(r.rearrangements));
        consoleWrite(s, text);
    }
    s.lastMessage = message;
    holdMessage(s, message);
    if (noRoom > 0) noteBatchFailure(s, batchFailedCode);
}

}  // namespace

int cmd_SEARCH(Session& s, std::string_view value) {
    // A data file's SEARCH is refused before it gets here (data_file_trust.h).
    if (!s.matrix.matrixRead || s.matrix.ntax < 1) return 0;
    runSearchCommand(s, value);
    return 0;
}

int key_search(Session& s) {
    const auto answer = promptLine(s, "SEARCH OPTIONS (ENTER FOR THE DEFAULTS): ");
    if (!answer) return 0;
    return cmd_SEARCH(s, *answer);
}

}  // namespace arbrix
