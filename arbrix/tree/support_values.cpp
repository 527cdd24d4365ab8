/*
 * Keeps support values by taxon group and turns them into labels for the nodes of a tree. The two
 * setters each replace their own pair of fields and leave the other pair standing, then discard
 * groups left with nothing. Readers go the other way: taxaBelowNodes gives the taxa under each
 * node, supportOf looks that set up, and supportLabel renders the number. Since nodes are matched
 * by their taxa at each call, no node number is stored; a differing taxon count yields no labels.
 */
#include "arbrix/tree/support_values.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace arbrix {

// The label kind is saved first because assigning a fresh SupportValues resets every field, the
// origins and groups included.
void clearSupport(SupportValues& v, int ntax) {
    const SupportKind labels = v.labels;
    v = SupportValues{};
    v.labels = labels;
    v.ntax = ntax;
}

namespace {

// A matrix of another size makes every group meaningless.
void takeMatrix(SupportValues& v, int ntax) {
    if (v.ntax != ntax) clearSupport(v, ntax);
}

// A group with only a relative Bremer value is kept, although hasSupport does not count it for any
// kind.
void dropEmpty(SupportValues& v) {
    std::erase_if(v.groups, [](const auto& entry) {
        const GroupValues& g = entry.second;
        return !g.frequency && !g.gc && !g.bremer && !g.relativeBremer;
    });
}

}  // namespace

void setFrequencies(SupportValues& v, int ntax, std::string_view origin,
                    const std::map<TaxonSet, GroupValues>& values) {
    takeMatrix(v, ntax);
    // Resetting first makes groups absent from the new values lose their old figures; their Bremer
    // fields remain.
    for (auto& [taxa, g] : v.groups) g.frequency.reset(), g.gc.reset();
    for (const auto& [taxa, g] : values) {
        // Indexing creates the entry for a new group and otherwise keeps the one whose Bremer
        // values must survive.
        GroupValues& to = v.groups[taxa];
        to.frequency = g.frequency;
        to.gc = g.gc;
    }
    v.frequencyOrigin = std::string(origin);
    dropEmpty(v);
}

void setBremer(SupportValues& v, int ntax, std::string_view origin,
               const std::map<TaxonSet, GroupValues>& values) {
    takeMatrix(v, ntax);
    for (auto& [taxa, g] : v.groups) g.bremer.reset(), g.relativeBremer.reset();
    for (const auto& [taxa, g] : values) {
        GroupValues& to = v.groups[taxa];
        to.bremer = g.bremer;
        to.relativeBremer = g.relativeBremer;
    }
    v.bremerOrigin = std::string(origin);
    dropEmpty(v);
}

// The pointer refers into v.groups, so it must not be kept across a clear or a setter that may
// erase the entry. If both sides of a branch are stored, the set as given wins.
const GroupValues* supportOf(const SupportValues& v, const TaxonSet& taxa) {
    if (v.groups.empty() || taxa.size() != noTaxa(v.ntax).size()) return nullptr;
    if (const auto at = v.groups.find(taxa); at != v.groups.end()) return &at->second;
    if (const auto at = v.groups.find(otherTaxa(taxa, v.ntax)); at != v.groups.end())
        return &at->second;
    return nullptr;
}

bool hasSupport(const SupportValues& v, SupportKind kind) {
    for (const auto& [taxa, g] : v.groups) {
        if (kind == SupportKind::frequency && g.frequency) return true;
        if (kind == SupportKind::gc && g.gc) return true;
        if (kind == SupportKind::bremer && g.bremer) return true;
    }
    return false;
}

std::string supportLabel(const GroupValues& g, SupportKind kind) {
    switch (kind) {
        case SupportKind::frequency:
            // lround takes halves away from zero, so 87.5 gives "88" and -12.5 gives "-13".
            return g.frequency ? std::to_string(std::lround(*g.frequency)) : "";
        case SupportKind::gc:
            return g.gc ? std::to_string(std::lround(*g.gc)) : "";
        case SupportKind::bremer:
            if (!g.bremer) return "";
            return std::to_string(*g.bremer);
        case SupportKind::none:
            break;
    }
    return "";
}

std::vector<std::string> supportLabels(const SupportValues& v, const Tree& t, SupportKind kind) {
    // One slot per node up to the root, so callers can index by node number even when every label
    // is empty.
    std::vector<std::string> out(static_cast<std::size_t>(t.root) + 1);
    if (kind == SupportKind::none || v.groups.empty() || v.ntax != t.ntax) return out;
    const std::vector<TaxonSet> below = taxaBelowNodes(t);
    // Internal nodes start at ntax, and stopping before the root leaves its label empty.
    for (int node = t.ntax; node < t.root; ++node) {
        if (t.childCount[node] == 0) continue;
        if (const GroupValues* g = supportOf(v, below[node])) out[node] = supportLabel(*g, kind);
    }
    return out;
}

NodeLabels supportFileLabels(const SupportValues& v, const Tree& t, bool comments) {
    NodeLabels out;
    const SupportKind kind = supportKindForFiles(v, v.labels);
    // Here both vectors stay empty, unlike supportLabels, which returns a full set of blank
    // strings.
    if (kind == SupportKind::none || v.ntax != t.ntax) return out;
    out.label.resize(static_cast<std::size_t>(t.root) + 1);
    if (comments) out.comment.resize(out.label.size());
    const std::vector<TaxonSet> below = taxaBelowNodes(t);
    auto percent = [](double x) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", x);
        return std::string(text);
    };
    for (int node = t.ntax; node < t.root; ++node) {
        if (t.childCount[node] == 0) continue;
        const GroupValues* g = supportOf(v, below[node]);
        if (g == nullptr) continue;
        out.label[node] = supportLabel(*g, kind);
        // A nonempty label proves that the chosen kind has a value, which the dereferences below
        // rely on.
        if (!comments || out.label[node].empty()) continue;
        // The comment keeps a decimal the label loses: a frequency of 87.4 alone gives label "87"
        // and "&support=87.4,frequency=87.4".
        std::string c = "&support=";
        if (kind == SupportKind::frequency) c += percent(*g->frequency);
        if (kind == SupportKind::gc) c += percent(*g->gc);
        if (kind == SupportKind::bremer) c += std::to_string(*g->bremer);
        if (g->frequency) c += ",frequency=" + percent(*g->frequency);
        if (g->gc) c += ",gc=" + percent(*g->gc);
        if (g->bremer) c += ",bremer=" + std::to_string(*g->bremer);
        if (g->relativeBremer) c += ",relative_bremer=" + percent(*g->relativeBremer);
        out.comment[node] = c;
    }
    return out;
}

SupportKind nextSupportKind(const SupportValues& v, SupportKind shown) {
    constexpr SupportKind order[] = {SupportKind::none, SupportKind::frequency, SupportKind::gc,
                                     SupportKind::bremer};
    // The search has no end check; it stops because order lists every enumerator.
    int at = 0;
    while (order[at] != shown) ++at;
    // With only Bremer values and frequency shown, at is 1: step 1 rejects GC, step 2 returns
    // Bremer. From Bremer, (3 + 1) % 4 wraps to none.
    for (int step = 1; step < 4; ++step) {
        const SupportKind next = order[(at + step) % 4];
        if (next == SupportKind::none || hasSupport(v, next)) return next;
    }
    return SupportKind::none;
}

SupportKind supportKindForFiles(const SupportValues& v, SupportKind shown) {
    if (shown != SupportKind::none && hasSupport(v, shown)) return shown;
    for (const SupportKind k : {SupportKind::frequency, SupportKind::gc, SupportKind::bremer})
        if (hasSupport(v, k)) return k;
    return SupportKind::none;
}

const char* supportKindName(SupportKind kind) {
    switch (kind) {
        case SupportKind::frequency:
            return "FREQUENCY";
        case SupportKind::gc:
            return "GC";
        case SupportKind::bremer:
            return "BREMER";
        case SupportKind::none:
            break;
    }
    return "NONE";
}

std::optional<SupportKind> supportKindOfWord(std::string_view word) {
    std::string w;
    // The cast matters because toupper is undefined for negative char values other than EOF.
    for (const char ch : word) w += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Accepts a prefix of the full word with at least the given length: "brem" matches BREMER,
    // while "BR" is too short and "BREMERS" too long.
    auto is = [&w](std::string_view full, std::size_t least) {
        return w.size() >= least && w.size() <= full.size() && full.starts_with(w);
    };
    if (is("FREQUENCY", 3)) return SupportKind::frequency;
    if (is("GC", 2)) return SupportKind::gc;
    if (is("BREMER", 3)) return SupportKind::bremer;
    if (is("OFF", 3) || is("NONE", 3)) return SupportKind::none;
    return std::nullopt;
}

}  // namespace arbrix
