#pragma once
// How well each group is supported: its frequency among kept trees or
// resampling replicates, its GC value, its Bremer support. The values
// belong to groups of taxa, not to node numbers, so they follow a group
// through edits, renumbering and a change of the tree shown: any tree that
// holds the group shows its value. A group is also found under the other
// side of its branch, so a rerooted tree keeps its values.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arbrix/tree/consensus.h"
#include "arbrix/tree/tree.h"
#include "arbrix/tree/tree_formats.h"

namespace arbrix {

// What the labels at the nodes show.
enum class SupportKind { none, frequency, gc, bremer };

struct GroupValues {
    std::optional<double> frequency;  // percent of the trees or replicates holding the group
    std::optional<double>
        gc;  // percent: frequency less that of the most frequent contradicting group
    std::optional<std::int64_t> bremer;  // extra steps (weighted) at which the group is first lost
    std::optional<double>
        relativeBremer;  // percent: favourable less contradicting evidence, of the favourable
};

struct SupportValues {
    // What the labels show, on the screen, in print and in tree files; a
    // choice of the user's that outlasts the values.
    SupportKind labels = SupportKind::none;
    int ntax = 0;
    std::string frequencyOrigin;  // what the frequencies and GC values were counted over
    std::string bremerOrigin;     // how the Bremer values were found, with their bounds
    std::map<TaxonSet, GroupValues> groups;
};

// Forgets every value (another matrix); the labels' kind stays.
void clearSupport(SupportValues& v, int ntax);

// New frequencies (and GC values, where given) replace all the old ones;
// Bremer values stay.
void setFrequencies(SupportValues& v, int ntax, std::string_view origin,
                    const std::map<TaxonSet, GroupValues>& values);
// New Bremer values (and relative ones) replace the old; frequencies stay.
void setBremer(SupportValues& v, int ntax, std::string_view origin,
               const std::map<TaxonSet, GroupValues>& values);

// The values of a group, found as it is or as the taxa outside it; none
// when the group has none or the values are of another matrix.
const GroupValues* supportOf(const SupportValues& v, const TaxonSet& taxa);

bool hasSupport(const SupportValues& v, SupportKind kind);

// The label of one value, rounded: "87", "-12", "3"; empty when the group
// has no such value.
std::string supportLabel(const GroupValues& g, SupportKind kind);

// Per node of the tree, the label of kind `kind` (empty for terminals, the
// root and groups without a value). The child lists must be current.
std::vector<std::string> supportLabels(const SupportValues& v, const Tree& t, SupportKind kind);

// The labels of a tree in a tree file: every group's value of the kind
// supportKindForFiles picks as its label and, with `comments` (NEXUS), every
// value known of it in a comment: "&support=87,frequency=87.0,gc=75.0,
// bremer=2" (percent with one decimal; relative_bremer in percent too).
NodeLabels supportFileLabels(const SupportValues& v, const Tree& t, bool comments);

// The key's next choice: the kinds that have values in turn, then none.
SupportKind nextSupportKind(const SupportValues& v, SupportKind shown);

// The kind written into tree files: the one shown when it has values, else
// the first that has (frequency, GC, Bremer); none when there are none.
SupportKind supportKindForFiles(const SupportValues& v, SupportKind shown);

// "FREQUENCY", "GC", "BREMER", "NONE".
const char* supportKindName(SupportKind kind);
// A word typed after SUPPORT: FREQUENCY, GC, BREMER, OFF (the first three
// letters suffice, any case); none when it is none of them.
std::optional<SupportKind> supportKindOfWord(std::string_view word);

}  // namespace arbrix
