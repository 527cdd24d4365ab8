/*
 * Turns command text into work on one SearchProgram: the text is cut at semicolons, each piece is
 * matched to a command word, and the command reads or replaces the matrix and the trees held.
 * Reading a file resets both, while the building and swapping commands replace the trees only when
 * they have found some. Trees are held without their lengths, which are counted again from the
 * matrix when they are shown or saved. A failing command returns false, and the runners add it to
 * the failure count without stopping the commands after it.
 */
#include "arbrix/search/program/search_program.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <numeric>
#include <random>
#include <thread>

#include "arbrix/search/packed_matrix.h"
#include "arbrix/search/search.h"
#include "arbrix/search/search_options.h"
#include "arbrix/search/search_tree.h"
#include "arbrix/search/tree_length.h"
#include "arbrix/tree/tree.h"
#include "arbrix/tree/tree_formats.h"
#include "arbrix/tree/tree_summary.h"
#include "core/safe_file.h"

namespace arbrix::search {

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 127 can be.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The result is a view into the caller's text, so it lasts only as long as that text does.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool haveMatrix(SearchProgram& p) {
    if (p.matrix.matrixRead && p.matrix.ntax > 0) return true;
    std::fputs("NO DATA FILE READ: procedure FILE FIRST\n", p.out);
    return false;
}

// Falls back to taxon 0 when the matrix's outgroup is out of range: with 10 taxa, both -1 and 10
// give 0.
int outgroupOf(const core::DataMatrix& m) {
    return m.primeOutgroup >= 0 && m.primeOutgroup < m.ntax ? m.primeOutgroup : 0;
}

// The options hold a reference to p through sideBySide, so they must not outlive it. The outgroup
// comes from the matrix, which therefore has to be read first.
SearchOptions baseOptions(SearchProgram& p) {
    SearchOptions o;
    o.sideBySide = [&p](int count, const std::function<void(int)>& body) {
        sideBySide(p.workers, count, body);
    };
    o.keep = p.hold;
    o.outgroup = outgroupOf(p.matrix);
    // hardware_concurrency may return 0 when the number is unknown; the clamp makes that 1, and 16
    // becomes 8.
    o.threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    return o;
}

// Packs the whole matrix again at each call, so a loop over many trees pays for one pack per tree.
std::int64_t lengthOf(const SearchProgram& p, const RootedTree& t) {
    return lengthOfTree(packMatrix(p.matrix, searchRequest(p.matrix)), t);
}

void report(SearchProgram& p, const char* what, const SearchResult& r) {
    std::fprintf(p.out, "%s: %zu TREE%s OF LENGTH %lld%s (%.2f S)\n", what, r.trees.size(),
                 r.trees.size() == 1 ? "" : "S", static_cast<long long>(r.length),
                 r.proven ? ", THE SHORTEST (PROVEN)" : "", r.seconds);
}

// The report comes before the move because it counts r.trees. An empty result leaves the trees
// held as they were.
bool take(SearchProgram& p, const char* what, SearchResult r) {
    if (r.trees.empty()) {
        std::fprintf(p.out, "%s: NO TREE FOUND\n", what);
        return false;
    }
    report(p, what, r);
    p.trees = std::move(r.trees);
    return true;
}

// An empty name returns before anything is reset, so the data already read stay. Past that point
// the old matrix, reader and trees are gone, whether or not the new file can be read.
bool readFile(SearchProgram& p, std::string_view name) {
    const std::string path(trim(name));
    if (path.empty()) {
        std::fputs("PROCEDURE NEEDS A FILE NAME\n", p.out);
        return false;
    }
    p.matrix = core::DataMatrix{};
    p.reader = core::Reader{};
    p.trees.clear();
    std::vector<std::vector<int>> read;
    // The hook only gathers the tokens; the trees are built after the read, when it has succeeded
    // and the number of taxa is settled.
    p.reader.hooks.storeTree = [&](const std::vector<int>& tokens, std::string_view) {
        read.push_back(tokens);
        return core::Error::none;
    };
    const core::ReadOutcome outcome = core::readDataFile(p.reader, p.matrix, path);
    if (outcome.error != core::Error::none || outcome.nonData || !p.matrix.matrixRead) {
        std::fprintf(
            p.out, "CANNOT READ %s: %s\n", path.c_str(),
            outcome.nonData ? outcome.nonDataMessage.c_str() : p.reader.lastMessage.c_str());
        // Drops whatever a failed read has left in the matrix, so that haveMatrix refuses the
        // analyses that follow.
        p.matrix = core::DataMatrix{};
        return false;
    }
    for (const std::vector<int>& tokens : read) {
        Tree t;
        // A tree that cannot be built is passed over without failing the command; the count
        // printed below is of the trees that were built.
        if (allocateTree(t, p.matrix.ntax) != core::Error::none ||
            buildTreeFromTokens(t, p.matrix.ntax, tokens) != core::Error::none)
            continue;
        p.trees.push_back(rootedFromParents(t.ntax, t.root, t.parent));
    }
    p.file = path;
    std::fprintf(p.out, "%s: %d TAXA, %d CHARACTERS, %zu TREE%s\n", path.c_str(), p.matrix.ntax,
                 p.matrix.nchar, p.trees.size(), p.trees.size() == 1 ? "" : "S");
    return true;
}

// Wagner trees without swapping: one in the taxa's order, or the shortest
// of ten random addition sequences.
bool wagnerOnly(SearchProgram& p, bool several) {
    const PackedMatrix data = packMatrix(p.matrix, searchRequest(p.matrix));
    TreeRows rows;
    rows.attach(data, data.ntax);
    // The fixed seed makes the command repeatable: each call starts from the same random sequence.
    std::mt19937_64 rng(1);
    std::vector<int> order(static_cast<std::size_t>(data.ntax));
    std::iota(order.begin(), order.end(), 0);
    std::int64_t best = -1;
    std::vector<RootedTree> kept;
    for (int i = 0; i < (several ? 10 : 1); ++i) {
        // The first round keeps the taxa's own order, so mhennig also tries the tree that hennig
        // builds. Shuffling from the second place on leaves taxon 0 first in every order.
        if (i > 0) std::shuffle(order.begin() + 1, order.end(), rng);
        const SearchTree t = data.ntax < 3 ? SearchTree{} : wagnerTree(data, order, rng, rows);
        if (data.ntax < 3) break;
        const std::int64_t length = treeLength(t, rows);
        // Longer trees are passed over, a shorter one empties the list, and ties are added up to
        // hold. Lengths 50, 48, 51, 48 leave the two trees of 48, or one if hold is 1.
        if (best >= 0 && length > best) continue;
        if (best < 0 || length < best) kept.clear();
        best = length;
        if (static_cast<int>(kept.size()) < p.hold)
            kept.push_back(rootedOf(t, outgroupOf(p.matrix)));
    }
    // Reached with nothing kept only below three taxa, where the loop ends before its first tree;
    // otherwise the first tree is always stored, since the hold command refuses values below 1.
    if (kept.empty()) {
        std::fputs("TOO FEW TAXA FOR A TREE\n", p.out);
        return false;
    }
    p.trees = std::move(kept);
    std::fprintf(p.out, "%s: %zu TREE%s OF LENGTH %lld\n", several ? "MHENNIG" : "HENNIG",
                 p.trees.size(), p.trees.size() == 1 ? "" : "S", static_cast<long long>(best));
    return true;
}

// Each stack entry is a node and the index of its next child, so a node is met again after each
// child and closed when none is left. With three taxa, a root over taxon 0 and a node of 1 and 2
// gives "(0 (1 2))": a blank goes before every item that does not follow an opening bracket.
std::string treadText(const RootedTree& t) {
    std::string out;
    // Depth first from the root, "(" into and ")" out of each node.
    std::vector<std::pair<int, int>> stack{
        {t.root, 0}
    };
    while (!stack.empty()) {
        auto& [v, i] = stack.back();
        if (v < t.ntax) {
            if (!out.empty() && out.back() != '(') out += ' ';
            out += std::to_string(v);
            stack.pop_back();
            continue;
        }
        if (i == 0) {
            if (!out.empty() && out.back() != '(') out += ' ';
            out += '(';
        }
        if (i < t.childCount(v)) {
            // v and i refer into the stack, and push_back may move its storage. The child is
            // therefore copied and i advanced first, and neither reference is used after the push.
            const int c = t.childrenOf(v)[i++];
            stack.push_back({c, 0});
        } else {
            out += ')';
            stack.pop_back();
        }
    }
    return out;
}

// Only the parent array and the root are carried over; children and leaf counts are worked out
// from them, so both must be in place before the rebuild. The copy writes into storage that
// allocateTree has already sized.
Tree asTree(const RootedTree& r) {
    Tree t;
    (void)allocateTree(t, r.ntax);
    const std::vector<int> parent = parentsOf(r);
    std::copy(parent.begin(), parent.end(), t.parent.begin());
    t.root = r.root;
    rebuildChildren(t);
    computeLeafCounts(t);
    return t;
}

bool saveTrees(SearchProgram& p, std::string_view name) {
    const std::string path(trim(name));
    if (path.empty()) {
        std::fputs("TSAVE NEEDS A FILE NAME\n", p.out);
        return false;
    }
    if (p.trees.empty()) {
        std::fputs("NO TREES TO SAVE\n", p.out);
        return false;
    }
    // The ending includes its dot and is in lower case, so "run.NWK" gives ".nwk". A name without
    // a dot gives an empty ending and is written as tread, as is any ending not tested below.
    const std::string ending = lower(path.substr(
        path.find_last_of('.') == std::string::npos ? path.size() : path.find_last_of('.')));
    std::vector<std::string> names(p.matrix.taxonNames.begin(),
                                   p.matrix.taxonNames.begin() + p.matrix.ntax);
    std::string text;
    if (ending == ".nwk" || ending == ".newick") {
        for (const RootedTree& t : p.trees) text += newickTree(asTree(t), names) + "\n";
    } else if (ending == ".nex" || ending == ".nexus") {
        std::vector<NamedTree> named;
        for (std::size_t i = 0; i < p.trees.size(); ++i)
            named.push_back({"tree_" + std::to_string(i + 1), asTree(p.trees[i])});
        text = nexusFile(named, p.matrix.ntax, names);
    } else {
        // The title carries the length of the first tree only. In the loop, " *" joins one tree to
        // the next and ";" closes the last.
        text =
            "tread 'arbrix-search, length " + std::to_string(lengthOf(p, p.trees.front())) + "'\n";
        for (std::size_t i = 0; i < p.trees.size(); ++i)
            text += treadText(p.trees[i]) + (i + 1 < p.trees.size() ? " *\n" : ";\n");
        text += "proc /;\n";
    }
    core::SafeFile out;
    // The whole text is made before the file is opened, and success is reported only after the
    // commit; a failure at any of the three steps gives the same message.
    if (!out.open(path) || !out.write(text) || !out.commit()) {
        std::fprintf(p.out, "CANNOT WRITE %s\n", path.c_str());
        return false;
    }
    std::fprintf(p.out, "%zu TREE%s SAVED TO %s\n", p.trees.size(), p.trees.size() == 1 ? "" : "S",
                 path.c_str());
    return true;
}

bool consensus(SearchProgram& p, bool keep) {
    if (p.trees.empty()) {
        std::fputs("NO TREES HELD\n", p.out);
        return false;
    }
    std::vector<Tree> trees;
    for (const RootedTree& t : p.trees) trees.push_back(asTree(t));
    Tree strict;
    int groups = 0;
    strictConsensus(trees, p.matrix.ntax, strict, groups);
    const RootedTree r = rootedFromParents(strict.ntax, strict.root, strict.parent);
    std::fprintf(p.out, "STRICT CONSENSUS OF %zu TREES, %d GROUPS, LENGTH %lld:\n%s\n",
                 p.trees.size(), groups, static_cast<long long>(lengthOf(p, r)),
                 treadText(r).c_str());
    // The consensus is added behind the trees held, not put in their place: three trees become
    // four, and a later bb or nelsen is given all four.
    if (keep) p.trees.push_back(r);
    return true;
}

void help(SearchProgram& p) {
    std::fputs(
        "COMMANDS (SEPARATED BY ;):\n"
        "  procedure FILE (p)   READ A DATA FILE\n"
        "  hennig (h)           ONE WAGNER TREE;  h*   AND SWAP\n"
        "  mhennig (mh)         TEN ADDITION SEQUENCES;  mh*   EACH SWAPPED\n"
        "  bb                   SWAP THE TREES HELD;  bb*   KEEP EVERY SHORTEST ONE\n"
        "  ie                   EXACT SEARCH (BRANCH AND BOUND)\n"
        "  search [OPTIONS]     THE FULL SEARCH (EXACT SPR REPLICATES= HITS= RATCHET= DRIFT=\n"
        "                       SECTORS= FUSE= TIME= SEED= THREADS= KEEP=)\n"
        "  hold N               KEEP AT MOST N TREES\n"
        "  tsave FILE           SAVE THE TREES (.nwk NEWICK, .nex NEXUS, ELSE tread)\n"
        "  nelsen               STRICT CONSENSUS;  nelsen*   AND HOLD IT AS A TREE\n"
        "  tplot                SHOW THE TREES;  lengths   THEIR LENGTHS\n"
        "  quit (yama)          LEAVE\n",
        p.out);
}

}  // namespace

// An empty command counts as done, so the empty piece after a closing ";" is no failure. Only the
// command word is put in lower case; the rest keeps its case, which file names need.
bool runProgramCommand(SearchProgram& p, std::string_view command) {
    command = trim(command);
    if (command.empty()) return true;
    const std::size_t blank = command.find_first_of(" \t");
    const std::string word = lower(command.substr(0, blank));
    // Without a blank, substr(0, npos) above still takes the whole word, but substr(npos) here
    // would throw, hence the test.
    const std::string_view rest =
        blank == std::string_view::npos ? std::string_view{} : trim(command.substr(blank));
    // Nothing in this function sets the flag; it is there because the searches take one.
    std::atomic<bool> stop{false};
    auto is = [&](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [&](const char* n) { return word == n; });
    };
    if (is({"quit", "q", "yama", "exit"})) {
        p.leave = true;
        return true;
    }
    if (is({"help", "?"})) {
        help(p);
        return true;
    }
    if (is({"procedure", "proc", "p"})) return readFile(p, rest);
    if (is({"hold"})) {
        // atoi gives 0 for text that is not a number, so "hold abc" is refused along with "hold
        // 0". A lower limit does not cut the trees already held.
        const int n = std::atoi(std::string(rest).c_str());
        if (n < 1) {
            std::fputs("HOLD NEEDS A NUMBER OF TREES\n", p.out);
            return false;
        }
        p.hold = n;
        std::fprintf(p.out, "HOLD %d TREES\n", n);
        return true;
    }
    if (is({"tsave"})) return saveTrees(p, rest);
    if (is({"nelsen", "nelsen*"})) return consensus(p, word.back() == '*');
    if (is({"tplot", "lengths"})) {
        if (p.trees.empty()) std::fputs("NO TREES HELD\n", p.out);
        // Trees are numbered from 0 here but from 1 in a NEXUS file: TREE 0 is saved as tree_1.
        for (std::size_t i = 0; i < p.trees.size(); ++i)
            std::fprintf(p.out, "TREE %zu: LENGTH %lld%s%s\n", i,
                         static_cast<long long>(lengthOf(p, p.trees[i])),
                         word == "tplot" ? "  " : "",
                         word == "tplot" ? treadText(p.trees[i]).c_str() : "");
        return !p.trees.empty();
    }
    // Known names are checked before the matrix, so a mistyped command is reported as unknown even
    // when no data file has been read.
    const bool analysis = is({"hennig", "h", "hennig*", "h*", "mhennig", "mh", "mhennig*", "mh*",
                              "bb", "bb*", "branch", "ie", "ie*", "search"});
    if (!analysis) {
        std::fprintf(p.out, "UNKNOWN COMMAND: %s (TYPE help FOR THE COMMANDS)\n",
                     std::string(command).c_str());
        return false;
    }
    if (!haveMatrix(p)) return false;
    SearchOptions o = baseOptions(p);
    if (is({"hennig", "h"})) return wagnerOnly(p, false);
    if (is({"mhennig", "mh"})) return wagnerOnly(p, true);
    SearchProgress progress;
    if (is({"hennig*", "h*", "mhennig*", "mh*"})) {
        // The starred forms go through the full search with ratchet, drift, sectors and fusing
        // turned off. The first letter tells them apart: mh* runs 10 replicates, h* runs 1.
        o.replicates = word.front() == 'm' ? 10 : 1;
        o.hits = 0;
        o.ratchet = o.drift = o.sectors = 0;
        o.fuse = false;
        return take(p, word.front() == 'm' ? "MHENNIG*" : "HENNIG*",
                    runSearch(p.matrix, o, progress, stop));
    }
    if (is({"bb", "bb*", "branch"})) {
        if (p.trees.empty()) {
            std::fputs("NO TREES HELD TO SWAP: hennig OR mhennig FIRST\n", p.out);
            return false;
        }
        // Only "bb*" sets collect; "branch" behaves as plain "bb".
        o.collect = word == "bb*";
        return take(p, word == "bb*" ? "BB*" : "BB", swapTrees(p.matrix, p.trees, o, stop));
    }
    if (is({"ie", "ie*"})) {
        o.exact = true;
        return take(p, "IE", runSearch(p.matrix, o, progress, stop));
    }
    std::string wrong;
    // Options not named in the text keep the values from baseOptions, so KEEP= overrides hold for
    // this one search without changing p.hold.
    if (!parseSearchOptions(rest, o, wrong)) {
        std::fprintf(p.out, "SEARCH: OPTION %s NOT UNDERSTOOD\n", wrong.c_str());
        return false;
    }
    std::fprintf(p.out, "SEARCH: %s\n", describeSearch(o).c_str());
    return take(p, "SEARCH", runSearch(p.matrix, o, progress, stop));
}

// Runs the pieces in order; a failure is counted and the next piece still runs, but quit drops the
// rest. For "h;bb" the pieces are [0, 1) and [2, 4), and then at is 5, past the size of 4, which
// ends the loop.
void runProgramText(SearchProgram& p, std::string_view text) {
    std::size_t at = 0;
    while (at <= text.size() && !p.leave) {
        const std::size_t end = std::min(text.find(';', at), text.size());
        if (!runProgramCommand(p, text.substr(at, end - at))) ++p.failures;
        at = end + 1;
    }
}

void runProgramArgument(SearchProgram& p, std::string_view argument) {
    // "p FILE more": the file name ends at the first blank or ";".
    const std::string_view text = trim(argument);
    const std::size_t first = text.find_first_of(" \t;");
    // Only the exact word "p" followed by a blank is treated this way. Elsewhere the file name
    // runs to the next ";", so "procedure FILE h" would look for a file named "FILE h".
    if (first != std::string_view::npos && lower(text.substr(0, first)) == "p" &&
        text[first] != ';') {
        const std::string_view after = trim(text.substr(first));
        const std::size_t end = std::min(after.find_first_of(" \t;"), after.size());
        if (!readFile(p, after.substr(0, end))) ++p.failures;
        // For "p FILE h*;bb" the name ends at index 4 of "FILE h*;bb" and " h*;bb" is run as
        // commands. They run even if the read failed, and each one that needs a matrix then adds a
        // failure of its own.
        runProgramText(p, end < after.size() ? after.substr(end) : std::string_view{});
        return;
    }
    runProgramText(p, text);
}

}  // namespace arbrix::search
