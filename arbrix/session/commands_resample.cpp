// Resampling and Bremer support as commands: RESAMPLE [method]
// [replicates] [options] [file] and BREMER [options] [file]. Each runs its
// searches on threads of their own while this thread shows the progress on
// the message row and watches for Esc, which stops them with what they have
// finished; the values become the support the labels show.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "arbrix/reports/analysis_reports.h"
#include "arbrix/reports/support_report.h"
#include "arbrix/session/command_handlers.h"
#include "arbrix/session/command_values.h"
#include "arbrix/session/refusals.h"
#include "arbrix/session/screen_hooks.h"
#include "arbrix/session/tree_refresh.h"
#include "arbrix/support/engine_searches.h"
#include "arbrix/tree/exact_length.h"
#include "arbrix/tree/tree_formats.h"

namespace arbrix {

namespace {

using support::ResampleMethod;

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char above 127 can have.
std::string upperText(std::string_view text) {
    std::string out(text);
    for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return out;
}

// A name typed as at least three letters of the full name.
bool named(const std::string& typed, std::string_view full) {
    // Typed text must already be in capitals. "BOO" and "BOOTST" match BOOTSTRAP; "BO" is too
    // short and "BOOTSTRAPS" too long.
    return typed.size() >= 3 && typed.size() <= full.size() && full.starts_with(typed);
}

// Succeeds when the number uses up the whole text: "100" passes, "100x" and an empty text fail. A
// number too large for long long fails as well, so takeWord reports it as not understood instead
// of out of range.
bool wholeNumber(std::string_view text, long long& n) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && end == text.data() + text.size();
}

// What both commands share: the tree whose groups are asked about, how hard
// each search looks, the seed, the threads, the table.
struct SupportRequest {
    int tree = -1;  // a kept tree's number; -1: the tree shown
    support::SearchStrength strength;
    std::uint64_t seed = 1;
    int threads = 1;
    // Empty means the result is shown as a report; otherwise it is the file the table goes to.
    std::string path;
    // RESAMPLE alone.
    support::ResampleOptions resample;
    // Set by the word CONSENSUS: the groups reported are then those of the replicates'
    // majority-rule tree, which replaces the tree picked by TREE=.
    bool consensus = false;
};

// A thread count from the options wins unclamped. Otherwise the core count is held between 1 and
// 8: 16 cores give 8, and the 0 that hardware_concurrency returns when it cannot tell gives 1.
int defaultThreads(const Session& s) {
    const unsigned cores = std::thread::hardware_concurrency();
    return s.options.threads > 0 ? s.options.threads : static_cast<int>(std::clamp(cores, 1u, 8u));
}

// A prime outgroup outside 0 to ntax-1 falls back to taxon 0, so the searches and the splits are
// given one and the same valid taxon.
int outgroupOf(const Session& s) {
    const int o = s.matrix.primeOutgroup;
    return o >= 0 && o < s.matrix.ntax ? o : 0;
}

// Far below the limit of int, so the count can be narrowed once it has passed the range check.
constexpr long long maxReplicates = 100000;

// One word of either command: empty when taken, else why not (after the
// command's name): a value out of its range is named with the range, any
// other word is not understood.
std::string takeWord(const std::string& word, bool resampling, SupportRequest& r) {
    // Tested before the word is put in capitals, so the file name keeps its case. If two file
    // names are given, the later one stands.
    if (tableFormatOf(word) != TableFormat::none) {
        r.path = word;
        return {};
    }
    const std::string w = upperText(word);
    const std::string notUnderstood = "OPTION " + w + " NOT UNDERSTOOD";
    const auto outOfRange = [&w](std::string_view range) {
        return w + " OUT OF RANGE (" + std::string(range) + ")";
    };
    const std::size_t eq = w.find('=');
    if (eq == std::string::npos) {
        long long n = 0;
        // A bare number is a replicate count and belongs to RESAMPLE; "BREMER 100" falls through
        // to the names and is not understood.
        if (resampling && wholeNumber(w, n)) {
            if (n < 1 || n > maxReplicates) {
                return "REPLICATES " + outOfRange("1-" + std::to_string(maxReplicates));
            }
            r.resample.replicates = static_cast<int>(n);
            return {};
        }
        if (resampling && named(w, "BOOTSTRAP"))
            r.resample.method = ResampleMethod::bootstrap;
        else if (resampling && named(w, "JACKKNIFE"))
            r.resample.method = ResampleMethod::jackknife;
        else if (resampling && named(w, "SYMMETRIC"))
            r.resample.method = ResampleMethod::symmetric;
        else if (resampling && named(w, "CONSENSUS"))
            r.consensus = true;
        else if (!resampling && named(w, "EXACT"))
            r.strength.exact = true;
        else
            return notUnderstood;
        return {};
    }
    const std::string name = w.substr(0, eq);
    double v = 0;
    const std::string value = w.substr(eq + 1);
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    // The number must fill everything after the equals sign, so "SEED=" and "SEED=5X" are both
    // refused.
    if (ec != std::errc() || end != value.data() + value.size()) return notUnderstood;
    // Clamped before narrowing, because converting a double beyond the range of int is undefined.
    // Fractions are cut off: STARTS=2.7 gives 2. THREADS=1e12 becomes 1000000000 and fails its
    // range check, and -7 becomes -1, still negative for the checks below.
    const int n = static_cast<int>(std::clamp(v, -1.0, 1e9));
    // P is compared by itself because named() wants three letters or more. The value is a
    // percentage, so P=36 means 36 in 100, not a fraction.
    if (resampling && (name == "P" || named(name, "PROBABILITY"))) {
        if (v <= 0 || v >= 100) return outOfRange("ABOVE 0, BELOW 100");
        r.resample.probability = v;
    } else if (named(name, "SEED")) {
        if (v < 0) return outOfRange("0 OR MORE");
        r.seed = static_cast<std::uint64_t>(v);
    } else if (named(name, "THREADS")) {
        if (n < 1 || n > 64) return outOfRange("1-64");
        r.threads = n;
    } else if (named(name, "STARTS")) {
        if (n < 1) return outOfRange("1 OR MORE");
        r.strength.starts = n;
    } else if (named(name, "RATCHET")) {
        if (n < 0) return outOfRange("0 OR MORE");
        r.strength.ratchet = n;
    } else if (resampling && named(name, "KEEP")) {
        if (n < 1) return outOfRange("1 OR MORE");
        r.strength.keep = n;
    } else if (named(name, "TREE")) {
        // The default -1 for the tree shown cannot be typed. Whether a kept tree has this number
        // is checked in parseRequest, which can see the store.
        if (n < 0) return outOfRange("0 OR MORE");
        r.tree = n;
    } else {
        return notUnderstood;
    }
    return {};
}

// Fills r with defaults, then lets the words override them from left to right, so a later word
// beats an earlier one. On false the message has been shown and the batch failure noted; the
// caller just returns.
bool parseRequest(Session& s, std::string_view command, std::string_view value, bool resampling,
                  SupportRequest& r) {
    r.threads = defaultThreads(s);
    // Set before the words are read, because STARTS=, RATCHET=, KEEP= and EXACT change single
    // fields of this preset.
    r.strength = resampling ? support::quickReplicateSearch : support::bremerSearch;
    std::string text = trimmed(value);
    // The method comes first when it is given, so that its probability
    // default is known before a P= that follows.
    bool probabilityGiven = false;
    while (!text.empty()) {
        auto [word, rest] = firstWord(text);
        text = rest;
        const double before = r.resample.probability;
        const std::string why = takeWord(word, resampling, r);
        if (!why.empty()) {
            s.lastMessage = std::string(command) + ": " + why;
            noteBatchFailure(s, batchNotUnderstoodCode);
            showSessionMessage(s, s.lastMessage);
            ringBell(s);
            return false;
        }
        probabilityGiven = probabilityGiven || r.resample.probability != before;
    }
    // Done after the loop, when the method is final: the default probability depends on the
    // method, wherever its word stood in the line.
    if (!probabilityGiven) r.resample.probability = support::defaultProbability(r.resample.method);
    // Seed and threads are read into the fields both commands share; the resampling engine takes
    // them from its own options, so they are copied over.
    r.resample.seed = r.seed;
    r.resample.threads = r.threads;
    // Kept trees count from 0: with three kept, TREE=2 is the last and TREE=3 is refused. The -1
    // of the tree shown passes. chosenTree and chosenTreeText index the store without a check of
    // their own and rely on this one.
    if (r.tree >= s.model.store.count) {
        s.lastMessage = std::string(command) + ": NO KEPT TREE " + std::to_string(r.tree);
        noteBatchFailure(s, batchFailedCode);
        showSessionMessage(s, s.lastMessage);
        ringBell(s);
        return false;
    }
    return true;
}

// The tree whose groups are asked about, child lists built.
Tree chosenTree(const Session& s, const SupportRequest& r) {
    // Returned as a copy, so the caller's target stays the same when another tree becomes the one
    // shown.
    if (r.tree < 0) return s.model.tree;
    Tree t = storedTreeAsTree(s.model.store.entries[r.tree], s.matrix.ntax);
    computeLeafCounts(t);
    return t;
}

std::string chosenTreeText(const Session& s, const SupportRequest& r) {
    if (r.tree < 0) return "THE TREE SHOWN";
    return "KEPT TREE " + std::to_string(r.tree) + " '" + s.model.store.entries[r.tree].name + "'";
}

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f S", s);
    return text;
}

// The %g form drops needless zeros: 50 gives "50%" and 12.5 gives "12.5%".
std::string percent(double p) {
    char text[32];
    std::snprintf(text, sizeof text, "%g%%", p);
    return text;
}

}  // namespace

// Parses the line, runs the replicates, turns their counts into a value for each group, stores
// these as the support shown, and last writes the report. Nothing in the session's support changes
// until a replicate has finished.
int cmd_RESAMPLE(Session& s, std::string_view value) {
    if (!haveMatrix(s)) return 0;
    SupportRequest r;
    if (!parseRequest(s, "RESAMPLE", value, true, r)) return 0;
    const support::ResampleOptions& o = r.resample;
    const int ntax = s.matrix.ntax, outgroup = outgroupOf(s);
    // A group says something when it has at least two taxa on either side of its branch, which
    // takes four taxa.
    if (ntax < 4) {
        showSessionMessage(s, "RESAMPLE: FOUR TAXA OR MORE ARE NEEDED");
        ringBell(s);
        return 0;
    }
    const std::string method = support::methodName(o.method);
    std::string origin = method;
    // The bootstrap draws characters with replacement and has no probability to name.
    if (o.method != ResampleMethod::bootstrap) origin += " (P=" + percent(o.probability) + ")";
    support::ResampleProgress progress;
    support::ResampleCounts counts;
    // The first function does the work, the second makes the progress text. Both hold counts and
    // progress by reference, so these are declared outside; counts is not read until runWatched
    // has returned.
    const double took = runWatched(
        s,
        [&](const std::atomic<bool>& stop) {
            counts = support::runReplicates(
                o, support::activeWeights(s.matrix), ntax, outgroup,
                support::replicateSearch(s.matrix, r.strength, outgroup), progress, stop);
        },
        [&](double elapsed, bool stopping) {
            if (stopping) return std::string("RESAMPLE: STOPPING, KEEPING THE REPLICATES DONE");
            char text[120];
            std::snprintf(text, sizeof text, "RESAMPLE: %s  REPLICATE %d/%d  %.0f S  (ESC STOPS)",
                          method.c_str(), progress.done.load(), o.replicates, elapsed);
            return std::string(text);
        });
    // Besides telling the user, this keeps the division by counts.replicates below from dividing
    // by zero.
    if (counts.replicates == 0) {
        showSessionMessage(s, "RESAMPLE: STOPPED BEFORE A REPLICATE FINISHED");
        ringBell(s);
        return 0;
    }
    // Takes the number finished, not the number asked for, so a run stopped at 40 of 100 is
    // labelled with 40.
    origin += ", " + std::to_string(counts.replicates) + " REPLICATE" +
              (counts.replicates == 1 ? "" : "S") + ", SEED " + std::to_string(o.seed);

    Tree target = chosenTree(s, r);
    std::string about = "GROUPS OF " + chosenTreeText(s, r);
    if (r.consensus) {
        target = treeOfGroups(support::majorityGroups(counts), ntax);
        about = "GROUPS OF THE REPLICATES' MAJORITY-RULE CONSENSUS";
    }
    // Every group the replicates found, and those of the trees held (the
    // tree shown, the kept trees, the consensus) even where they found them
    // nowhere, so that every such tree shows its groups' values.
    std::map<TaxonSet, GroupValues> values;
    // Above 20000 groups the GC is left unset in this first pass; the loop over the held trees
    // then works it out for the groups those trees contain.
    const bool everyGC = counts.groups.size() <= 20000;
    for (const auto& [side, n] : counts.groups) {
        GroupValues& v = values[side];
        // The 100.0 makes this a floating division: a group found in 45 of 60 replicates gets 75.
        v.frequency = 100.0 * n / counts.replicates;
        if (everyGC) v.gc = support::groupGC(counts, side);
    }
    // The trees are copied, because computeLeafCounts writes into them and the store must stay as
    // it is.
    std::vector<Tree> held = {target, s.model.tree};
    for (int i = 0; i < s.model.store.count; ++i)
        held.push_back(storedTreeAsTree(s.model.store.entries[i], ntax));
    for (Tree& t : held) {
        computeLeafCounts(t);
        for (const TaxonSet& side : support::informativeSplits(t, outgroup)) {
            // Skips groups that already have a GC. The count test comes first because operator[]
            // would add an empty entry. What passes is a group the replicates never found, or one
            // whose GC was put off above.
            if (values.count(side) && values[side].gc) continue;
            GroupValues& v = values[side];
            v.frequency = support::groupFrequency(counts, side);
            v.gc = support::groupGC(counts, side);
        }
    }
    // Stored before the consensus is kept and shown, so the values are in place when that tree
    // appears.
    setFrequencies(s.model.support, ntax, origin, values);
    showComputedSupport(s, SupportKind::frequency);
    if (r.consensus) {
        // A place of 0 or more means the consensus now is the tree shown, and the report follows
        // that tree. Below 0 the target stays as built from the groups and is still reported, with
        // a note that it was not kept.
        const int place = keepAndShowConsensus(
            s, target, std::string(support::methodName(o.method)) + " majority-rule consensus");
        if (place >= 0) {
            target = s.model.tree;
            about += " (KEPT AS TREE " + std::to_string(place) + ", SHOWN)";
        } else {
            about += " (NOT KEPT: THE STORE IS FULL, SEE MAXTREE)";
        }
    }

    std::string heading = origin + ", " + std::to_string(o.threads) + " THREAD" +
                          (o.threads == 1 ? "" : "S") + ", " + seconds(took);
    if (o.method == ResampleMethod::jackknife)
        heading += "\nEACH CHARACTER LEFT OUT WITH PROBABILITY " + percent(o.probability);
    // The probability is split into two equal halves: P=30 leaves a character out with 15% and
    // counts it twice with 15%.
    if (o.method == ResampleMethod::symmetric)
        heading += "\nEACH CHARACTER LEFT OUT WITH PROBABILITY " + percent(o.probability / 2) +
                   " AND COUNTED TWICE WITH " + percent(o.probability / 2);
    if (o.method == ResampleMethod::bootstrap)
        heading += "\nEACH REPLICATE DRAWS AS MANY CHARACTERS AS ARE ACTIVE, WITH REPLACEMENT";
    heading += "\nEACH REPLICATE SEARCHED: " + support::describeStrength(r.strength, true);
    heading += "\nGC: THE FREQUENCY LESS THAT OF THE MOST FREQUENT CONTRADICTING GROUP";
    if (counts.stopped)
        heading += "\nSTOPPED BY ESC AFTER " + std::to_string(counts.replicates) + " OF " +
                   std::to_string(o.replicates) + " REPLICATES: THE VALUES ARE OF THOSE";
    heading += "\n" + about;
    withReports(s, [&](const ReportContext& rc, const ReportIo& io) {
        if (!r.path.empty())
            (void)writeTable(io, r.path, supportTable(rc, target), "groups");
        else
            showGroupSupport(rc, io, target, heading, screenShown(s));
    });
    s.lastMessage = "RESAMPLE: " + origin + ", " + seconds(took);
    // The table in the file has no heading, so the console gets the method, seed and search
    // settings that the report would have shown.
    if (!r.path.empty()) consoleWrite(s, heading + "\n");
    return 0;
}

// Measures the tree first, then searches for each of its groups the shortest tree lacking it,
// stores the differences as the support shown and reports them. Groups left undone by Esc get no
// value.
int cmd_BREMER(Session& s, std::string_view value) {
    if (!haveMatrix(s)) return 0;
    SupportRequest r;
    if (!parseRequest(s, "BREMER", value, false, r)) return 0;
    const int ntax = s.matrix.ntax, outgroup = outgroupOf(s);
    const Tree target = chosenTree(s, r);
    support::BremerRequest request;
    request.groups = support::informativeSplits(target, outgroup);
    // A wholly unresolved tree ends here, since there is no group to forbid in a search.
    if (request.groups.empty()) {
        showSessionMessage(s, "BREMER: THE TREE HAS NO GROUP TO SUPPORT");
        ringBell(s);
        return 0;
    }
    ExactFit fit;
    computeExactFit(target, s.matrix, fit);
    // The weighted length is the baseline, so the steps per character below are weighted too.
    request.length = fit.weightedLength;
    // Deactivated characters keep this 0, which leaves the indices equal to the matrix's character
    // numbers. An active one with 3 steps and weight 4 gets 12, multiplied in 64 bits so that
    // large weights do not overflow an int.
    request.steps.assign(static_cast<std::size_t>(s.matrix.nchar), 0);
    for (int c = 0; c < s.matrix.nchar; ++c)
        if (!s.matrix.characters[c].deactivated)
            request.steps[c] = std::int64_t{fit.steps[c]} * s.matrix.characters[c].weight;
    request.seed = r.seed;
    request.threads = r.threads;
    support::BremerProgress progress;
    std::vector<support::BremerValue> found;
    const int groups = static_cast<int>(request.groups.size());
    const double took = runWatched(
        s,
        [&](const std::atomic<bool>& stop) {
            found = support::bremerSupport(
                request, support::converseSearch(s.matrix, r.strength, outgroup), progress, stop);
        },
        [&](double elapsed, bool stopping) {
            if (stopping) return std::string("BREMER: STOPPING, KEEPING THE GROUPS DONE");
            char text[120];
            std::snprintf(text, sizeof text, "BREMER: GROUP %d/%d  %.0f S  (ESC STOPS)",
                          progress.done.load(), groups, elapsed);
            return std::string(text);
        });
    std::map<TaxonSet, GroupValues> values;
    int done = 0;
    std::int64_t lowest = 0;
    for (int i = 0; i < groups; ++i) {
        // No value means the search for this group was not finished; it is left out of the map,
        // which is different from a support of 0.
        if (!found[i].bremer) continue;
        ++done;
        GroupValues& v = values[request.groups[i]];
        v.bremer = *found[i].bremer;
        v.relativeBremer = found[i].relative;
        // Starting from 0, this drops when a tree without the group is shorter than the target.
        // Values 3, -2 and 5 leave -2, and the heading then speaks of a tree 2 steps shorter.
        lowest = std::min(lowest, *found[i].bremer);
    }
    // Returns before setBremer, so support worked out earlier stays in place.
    if (done == 0) {
        showSessionMessage(s, "BREMER: STOPPED BEFORE A GROUP WAS DONE");
        ringBell(s);
        return 0;
    }
    // A search that is not exhaustive may miss the shortest tree lacking a group. The tree it did
    // find can only be as long or longer, so the difference can be too high but not too low.
    const std::string bounds = r.strength.exact ? "EXACT" : "UPPER BOUNDS";
    const std::string origin =
        "CONVERSE-CONSTRAINT SEARCHES, " + bounds + ", SEED " + std::to_string(r.seed);
    setBremer(s.model.support, ntax, origin, values);
    showComputedSupport(s, SupportKind::bremer);

    std::string heading = "BREMER SUPPORT OF " + chosenTreeText(s, r) +
                          " (Lw=" + std::to_string(request.length) + "), " +
                          std::to_string(r.threads) + " THREAD" + (r.threads == 1 ? "" : "S") +
                          ", " + seconds(took);
    heading += "\nFOR EACH GROUP THE SHORTEST TREE FOUND LACKING IT, LESS THE TREE'S LENGTH";
    heading += "\nEACH SEARCH: " + support::describeStrength(r.strength, false);
    heading += r.strength.exact
                   ? "\nEVERY TREE LACKING A GROUP WAS LOOKED AT: THE VALUES ARE EXACT"
                   : "\nA SHORTER TREE LACKING A GROUP MAY EXIST: EACH VALUE IS AN UPPER BOUND";
    // With F=5 and C=2 the relative value is (5-2)/5 = 0.6.
    heading +=
        "\nREL.BR: (F-C)/F, F THE STEPS THE CHARACTERS FOR THE GROUP LOSE ON THAT TREE, C THOSE "
        "AGAINST IT GAIN";
    if (lowest < 0)
        heading += "\nTHE TREE IS NOT AMONG THE SHORTEST: A TREE " + std::to_string(-lowest) +
                   " STEPS SHORTER LACKS A GROUP OF IT";
    // Compares groups done with groups asked for, so the note appears when some are missing from
    // the values.
    if (done < groups)
        heading += "\nSTOPPED BY ESC AFTER " + std::to_string(done) + " OF " +
                   std::to_string(groups) + " GROUPS";
    withReports(s, [&](const ReportContext& rc, const ReportIo& io) {
        if (!r.path.empty())
            (void)writeTable(io, r.path, supportTable(rc, target), "groups");
        else
            showGroupSupport(rc, io, target, heading, screenShown(s));
    });
    s.lastMessage = "BREMER: " + std::to_string(done) + " GROUPS, " + seconds(took);
    // As in RESAMPLE, a run that writes its table to a file leaves its heading on the console.
    if (!r.path.empty()) consoleWrite(s, heading + "\n");
    return 0;
}

}  // namespace arbrix
