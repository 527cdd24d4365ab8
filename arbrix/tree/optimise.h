#pragma once
// State assignment by the program's own neighbourhood method and the figures
// derived from it. Every internal node takes the states of least summed
// distance to its parent and children, once sweeping up and once down the
// node numbers; ties are then resolved from the root down, keeping what an
// ambiguous parent allows or else taking the lowest (or highest) tied state.
// The assignment need not be most parsimonious; the length reported is the
// length of this assignment.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "arbrix/tree/tree.h"
#include "core/data_matrix.h"

namespace arbrix {

enum class TieRule { lowestState = 0, highestState = 1 };

class WorkerPool;

// How a whole-tree pass runs; the sets and the figures never depend on it.
// The session's tree model carries the one its passes use; tests and
// benchmarks pass their own.
struct OptimiseOptions {
    // Threads to share the characters; none: the calling thread alone.
    WorkerPool* workers = nullptr;
    // Characters per block of the sweeps, rounded up to whole vectors; 0
    // gives each thread one contiguous share.
    int blockWidth = 0;
    // The widest lanes of the 16-bit sweeps and bounds, in bytes: 32 keeps
    // them in 32-byte vectors on a processor that has 64-byte ones (tests
    // compare the two); 0 takes the widest there is.
    int vectorBytes = 0;
};

// Per character (nchar + 1 entries). Counts are held wide: on large matrices
// steps and origins run past 16 bits.
struct CharacterFit {
    std::vector<std::int32_t> steps;               // on the current tree, unweighted
    std::vector<std::int32_t> minimumSteps;        // m: fewest steps any tree needs
    std::vector<std::int32_t> bushSteps;           // g: steps on a bush, best root state
    std::vector<std::int32_t> observedStateCount;  // distinct observed states
    // origins[s][c]: nodes of the current assignment that carry state s of
    // character c as a new state (the root counts once).
    std::array<std::vector<std::uint16_t>, core::maxStates> origins;
    // Runs of optimiseAll and optimiseCharacter so far: what was computed
    // from the states of one run is current while this has not moved.
    std::uint64_t optimisations = 0;
};

inline int originCount(const CharacterFit& f, int c, int s) {
    return f.origins[s][c];
}

struct TreeScore {
    std::int32_t length = 0;          // L: steps over active characters
    std::int32_t weightedLength = 0;  // Lw: weight x steps over active characters
    double bushTotal = 0;             // G: weight x g over active characters
    double minimumTotal = 0;          // M: weight x m over active characters
};

[[nodiscard]] core::Error allocateCharacterFit(CharacterFit& f, int nchar);

// Distance from state s to a set, as the neighbourhood method counts it.
int stateDistance(const core::CharacterInfo& info, int s, core::StateSet set);

// Steps on the branch from node's parent to node.
int branchSteps(const core::NodeStates& ns, const core::CharacterInfo& info, int node, int parent,
                int c);

// m, g and the observed-state count of character c from the terminal rows,
// into the fit and into the matrix's own derived fields. A character with no
// coded cell counts as constant (m = g = 0).
void computeBounds(core::DataMatrix& m, CharacterFit& f, int c);
// The same for every character at once (one pass over the terminal rows).
void computeAllBounds(core::DataMatrix& m, CharacterFit& f, const OptimiseOptions& options = {});

// G and M from the bounds, weights and activity flags.
void computeScoreBounds(const core::DataMatrix& m, const CharacterFit& f, TreeScore& score);

// The core step for one node and character: the set of states of least
// summed distance to the node's parent and children, and its size less one.
struct BestStates {
    core::StateSet set = 0;
    int ambiguity = 0;
};
BestStates bestStates(const Tree& t, const core::NodeStates& ns, const core::CharacterInfo& info,
                      int node, int c);

// Assigns every internal node's sets for every character and recomputes
// steps, origin counts, L and Lw. The child lists must be current.
// changeCounts, when given, gets from the same pass the change count of
// every branch (indexed by node, as branchChangeCount of change_counts.h
// counts them); it is left empty for a file of wide states, whose screen counts in
// the 16-bit copy.
void optimiseAll(const Tree& t, core::DataMatrix& m, CharacterFit& f, TreeScore& score,
                 TieRule rule, std::vector<int>* changeCounts = nullptr,
                 const OptimiseOptions& options = {});

// The same for character c alone, adjusting L and Lw by its difference; the
// origin counts are left as they were.
void optimiseCharacter(const Tree& t, core::DataMatrix& m, CharacterFit& f, TreeScore& score,
                       TieRule rule, int c);

// Moves a change that rests on missing entries further down the tree: an
// internal node (not the root) with missing children and fewer than two
// children of its own set takes its parent's set. Nothing is recounted.
void adoptParentStatesAtMissing(const Tree& t, core::DataMatrix& m);

// Percentages held to 0-100 (polymorphic cells can put steps below m or
// above g).
int characterCI(const CharacterFit& f, int c);
int characterRI(const CharacterFit& f, int c);
// No value when Lw is 0 or G equals M: callers omit the figure.
std::optional<int> treeCI(const TreeScore& s);
std::optional<int> treeRI(const TreeScore& s);

bool isReversal(const core::NodeStates& ns, const core::CharacterInfo& info, int node, int parent,
                int c);
// hom is the HOM setting: 0 judges a change by how often its state arises,
// 1 by whether the character has more steps than it needs.
bool isHomoplastic(const core::NodeStates& ns, const CharacterFit& f, int hom, int node, int c);

}  // namespace arbrix
