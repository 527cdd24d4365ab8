// How well each group is supported, as commands and a key: the consensus
// of the kept trees beyond the strict one (TREES MAJORITY, TREES
// SEMISTRICT), and the support labels at the nodes (SUPPORT, b).

#include <cctype>
#include <charconv>
#include <map>
#include <string>

#include "arbrix/reports/analysis_reports.h"
#include "arbrix/reports/support_report.h"
#include "arbrix/session/command_handlers.h"
#include "arbrix/session/command_values.h"
#include "arbrix/session/key_handlers.h"
#include "arbrix/session/refusals.h"
#include "arbrix/session/screen_hooks.h"
#include "arbrix/session/tree_refresh.h"
#include "arbrix/tree/consensus.h"
#include "arbrix/tree/tree_formats.h"

namespace arbrix {

namespace {

// Raises letters to upper case for matching and for messages. Each char goes through unsigned char
// first, because toupper is undefined for negative values, which bytes beyond ASCII can have.
std::string upperWord(std::string_view word) {
    std::string out(word);
    for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return out;
}

// A word of the value given in full or cut to at least `least` letters.
bool isWord(std::string_view word, std::string_view full, std::size_t least) {
    // Only the typed word is raised, so `full` has to be given in capitals. With "MAJORITY" and a
    // least of 3, "maj" and "Major" match, "ma" is too short and "majx" is no prefix.
    const std::string w = upperWord(word);
    return w.size() >= least && w.size() <= full.size() && full.starts_with(w);
}

// The shared way out for a command that can't be read: the text is left in lastMessage, the batch
// failure is noted, and the message is shown with a bell. Callers return straight after it, before
// they touch the labels or the store.
void notUnderstood(Session& s, const std::string& message) {
    s.lastMessage = message;
    noteBatchFailure(s, batchNotUnderstoodCode);
    showSessionMessage(s, message);
    ringBell(s);
}

struct ConsensusRequest {
    bool semistrict = false;
    // A percentage from 50 to 100. 50 is special: it stands for more than half of the trees, while
    // higher values mean at least that share.
    int cutOff = 50;
    bool compatibleLower = false;
    // Set by the word KEEP, which also spares the user the question after the report.
    bool keep = false;
    std::string path;  // a .csv or .json table of the groups
};

// The words after MAJORITY or SEMISTRICT; what is wrong with the first
// word not understood, if any, in `wrong`.
ConsensusRequest consensusRequest(bool semistrict, std::string_view rest, std::string& wrong) {
    ConsensusRequest r;
    r.semistrict = semistrict;
    std::string text = trimmed(rest);
    // Takes one word per turn, in any order; a repeated cut-off or table name replaces the earlier
    // one. Reading goes on after a bad word, but `wrong` keeps the first complaint.
    while (!text.empty()) {
        auto [word, after] = firstWord(text);
        text = after;
        int number = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), number);
        // The number must fill the whole word: in "75%" from_chars stops at the sign, so the word
        // isn't taken as a cut-off and ends as not understood.
        const bool isNumber = ec == std::errc() && end == word.data() + word.size();
        // A cut-off and COMPATIBLE count only for the majority rule. After SEMISTRICT they fall
        // through to the last branch and are refused, as 40 is after MAJORITY, though with its own
        // message about the range.
        if (!semistrict && isNumber && number >= 50 && number <= 100)
            r.cutOff = number;
        else if (!semistrict && isNumber && wrong.empty())
            wrong = "CUT-OFF " + word + ": FROM 50 TO 100";
        else if (!semistrict && isWord(word, "COMPATIBLE", 4))
            r.compatibleLower = true;
        else if (isWord(word, "KEEP", 4))
            r.keep = true;
        else if (tableFormatOf(word) != TableFormat::none)
            r.path = word;
        else if (wrong.empty())
            wrong = upperWord(word) + " NOT UNDERSTOOD";
    }
    return r;
}

std::string consensusHeading(const ConsensusRequest& r, const Consensus& c) {
    const std::string trees =
        std::to_string(c.treeCount) + " KEPT TREE" + (c.treeCount == 1 ? "" : "S");
    if (r.semistrict)
        return "SEMISTRICT CONSENSUS OF " + trees + ": THE GROUPS NO TREE CONTRADICTS";
    std::string text = "MAJORITY-RULE CONSENSUS OF " + trees + ": GROUPS IN ";
    // The wording follows the rule for 50: a cut-off of 50 reads "MORE THAN 50%", one of 75 reads
    // "AT LEAST 75%".
    text += r.cutOff == 50 ? "MORE THAN 50%" : "AT LEAST " + std::to_string(r.cutOff) + "%";
    text += " OF THEM";
    if (r.compatibleLower)
        text += "\nAND " + std::to_string(c.belowCutOff) + " COMPATIBLE GROUP" +
                (c.belowCutOff == 1 ? "" : "S") + " BELOW THE CUT-OFF";
    return text;
}

}  // namespace

// Called once new values are in place. Labels already showing a kind that has values are left as
// the user chose them; otherwise they switch to `kind`. The redraw is asked for in both cases,
// since the values may have changed.
void showComputedSupport(Session& s, SupportKind kind) {
    const SupportKind shown = s.model.support.labels;
    if (shown == SupportKind::none || !hasSupport(s.model.support, shown))
        s.model.support.labels = kind;
    s.display.fullRedraw = true;
}

// Stores the consensus, then makes it the tree shown. Returns its index in the store, or -1 if it
// couldn't be kept, in which case the tree shown stays as it was.
int keepAndShowConsensus(Session& s, const Tree& t, std::string_view name) {
    bool replaced = false;
    const int index = keepConsensusTree(s.model.store, t, name, 0, &replaced);
    if (index < 0) {
        showSessionMessage(s, s.model.store.count >= s.model.store.capacity
                                  ? "CONSENSUS NOT KEPT: THE STORE IS FULL, SEE MAXTREE"
                                  : keepFailedMessage);
        ringBell(s);
        return -1;
    }
    (void)recallTree(s.model.store, s.model.tree, index);
    takeNewShape(s);
    // The entry's length is taken from the model's score, so this must come after the recall and
    // takeNewShape have made the consensus the current tree.
    s.model.store.entries[index].length = s.model.score.length;
    if (replaced)
        holdMessage(s, "CONSENSUS KEPT AS TREE " + std::to_string(index) +
                           " IN PLACE OF THE OLDEST CONSENSUS: THE STORE IS FULL");
    return index;
}

// False means the value starts with neither word and was not handled here. True means it was dealt
// with, even when it ended in a refusal or a message.
bool keptTreesConsensus(Session& s, std::string_view value) {
    auto [first, rest] = firstWord(value);
    const bool majority = isWord(first, "MAJORITY", 3);
    const bool semistrict = isWord(first, "SEMISTRICT", 3);
    if (!majority && !semistrict) return false;
    if (!haveMatrix(s)) return true;
    std::string wrong;
    const ConsensusRequest r = consensusRequest(semistrict, rest, wrong);
    if (!wrong.empty()) {
        notUnderstood(s, "TREES " + upperWord(first) + ": " + wrong);
        return true;
    }
    const int ntax = s.matrix.ntax;
    std::vector<Tree> trees;
    for (int i = 0; i < s.model.store.count; ++i) {
        Tree t = storedTreeAsTree(s.model.store.entries[i], ntax);
        computeLeafCounts(t);
        trees.push_back(std::move(t));
    }
    if (trees.empty()) {
        showSessionMessage(s, "NO TREES KEPT");
        ringBell(s);
        return true;
    }
    const Consensus c = r.semistrict
                            ? semistrictConsensus(trees, ntax)
                            : majorityRuleConsensus(trees, ntax, r.cutOff, r.compatibleLower);
    // Every group's frequency over the kept trees, so that a kept tree
    // shows its own groups' frequencies too.
    std::map<TaxonSet, GroupValues> frequencies;
    // A group found in 3 of 4 kept trees gets 75.0. The empty list has returned above, so the
    // division is never by zero.
    for (const GroupCount& g : countGroups(trees, ntax))
        frequencies[g.taxa].frequency = 100.0 * g.trees / static_cast<double>(trees.size());
    setFrequencies(s.model.support, ntax,
                   "GROUPS COUNTED OVER " + std::to_string(trees.size()) + " KEPT TREE" +
                       (trees.size() == 1 ? "" : "S"),
                   frequencies);
    showComputedSupport(s, SupportKind::frequency);
    // Starts from the typed KEEP and may be turned on by the answer below. The tree is stored only
    // after withReports has returned.
    bool keep = r.keep;
    withReports(s, [&](const ReportContext& rc, const ReportIo& io) {
        // With a table name there is no report and no question, so the consensus is then kept only
        // if KEEP was typed.
        if (!r.path.empty()) {
            (void)writeTable(io, r.path, supportTable(rc, c.tree), "groups");
            return;
        }
        showGroupSupport(rc, io, c.tree, consensusHeading(r, c), screenShown(s));
        if (!keep && screenShown(s)) {
            showMessage(io, r.semistrict ? "KEEP THE SEMISTRICT CONSENSUS AS A TREE? (y or n) "
                                         : "KEEP THE MAJORITY-RULE CONSENSUS AS A TREE? (y or n) ");
            keep = isYes(readLine(io));
            showMessage(io, "");
        }
    });
    if (keep) {
        std::string name = r.semistrict ? "semistrict consensus" : "majority-rule consensus";
        // The name records the settings that differ from the plain rule: MAJORITY 75 COMPATIBLE
        // gives "majority-rule consensus 75% with compatible groups", while a cut-off of 50 adds
        // no number.
        if (!r.semistrict && r.cutOff != 50) name += " " + std::to_string(r.cutOff) + "%";
        if (!r.semistrict && r.compatibleLower) name += " with compatible groups";
        (void)keepAndShowConsensus(s, c.tree, name);
    }
    return true;
}

int cmd_SUPPORT(Session& s, std::string_view value) {
    const std::string text = trimmed(value);
    // Choosing labels comes before the matrix and data file checks below, so it is subject to
    // neither.
    if (const auto kind = supportKindOfWord(text)) {
        s.model.support.labels = *kind;
        s.display.fullRedraw = true;
        std::string message = std::string("SUPPORT LABELS: ") + supportKindName(*kind);
        // The kind is set even without values; showComputedSupport replaces it if it still has
        // none when another kind is computed.
        if (*kind != SupportKind::none && !hasSupport(s.model.support, *kind))
            message += " (NO VALUES YET)";
        showSessionMessage(s, message);
        return 0;
    }
    if (!text.empty() && tableFormatOf(text) == TableFormat::none) {
        notUnderstood(s, "SUPPORT: FREQUENCY, GC, BREMER, OFF, OR A .CSV OR .JSON NAME");
        return 0;
    }
    // The report and the table are the user's, never a data file's; a
    // file is refused even before there is a matrix to report on.
    if (!text.empty() && refusedFromDataFile(s, "SUPPORT")) return 0;
    // The refusal is repeated for a bare SUPPORT, which skipped the check above because its text
    // is empty.
    if (!haveMatrix(s) || refusedFromDataFile(s, "SUPPORT")) return 0;
    withReports(s, [&](const ReportContext& rc, const ReportIo& io) {
        if (!text.empty()) {
            (void)writeTable(io, text, supportTable(rc, s.model.tree), "groups");
            return;
        }
        showGroupSupport(rc, io, s.model.tree, "SUPPORT OF THE GROUPS OF THE TREE SHOWN",
                         screenShown(s));
    });
    return 0;
}

int key_support(Session& s) {
    const SupportKind next = nextSupportKind(s.model.support, s.model.support.labels);
    // None after none means there is no kind to step to. None after a kind is an ordinary step
    // that turns the labels off.
    if (next == SupportKind::none && s.model.support.labels == SupportKind::none) {
        holdMessage(s, "NO SUPPORT VALUES YET: TREES MAJORITY, RESAMPLE OR BREMER");
        ringBell(s);
        return 0;
    }
    s.model.support.labels = next;
    s.display.fullRedraw = true;
    holdMessage(s, std::string("SUPPORT LABELS: ") + supportKindName(next));
    return 0;
}

}  // namespace arbrix
