#pragma once
// The data matrix both programs share: taxa by characters, with the codes,
// names and free text that travel with a data file.
//
// The tree program holds every cell as a StateSet in the terminal rows of its
// node-state table (the rows above them are filled by optimisation); the
// editor holds every cell as the code character typed in the file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/errors.h"

namespace core {

// Bit k stands for state k; states 0 to 9 are in use. All 16 bits set is a
// missing or inapplicable entry, which shares a state with every set.
using StateSet = std::uint16_t;
constexpr StateSet missingSet = 0xFFFF;
constexpr int maxStates = 10;

// The single-bit value of each state, looked up when digits are read.
constexpr std::array<StateSet, 16> stateBit = {
    1u << 0, 1u << 1, 1u << 2,  1u << 3,  1u << 4,  1u << 5,  1u << 6,  1u << 7,
    1u << 8, 1u << 9, 1u << 10, 1u << 11, 1u << 12, 1u << 13, 1u << 14, 1u << 15};

// Lowest state of a set: index of its lowest bit, 15 for an empty set.
constexpr int lowestState(StateSet s) {
    if (s == 0) return 15;
    return __builtin_ctz(s);
}
// Highest state of a set: index of its highest bit (0 for an empty set).
constexpr int highestState(StateSet s) {
    if (s == 0) return 0;
    return 31 - __builtin_clz(static_cast<unsigned>(s));
}

// The number of tied states of a node's set less one: at most 31, so a byte.
using AmbiguityCount = std::int8_t;

// An allocator that leaves the new elements of a resize unwritten: the node
// table of a large matrix runs to hundreds of megabytes, and the first write
// of each page costs the system more than the write itself, so the table is
// filled once, on as many threads as the program allows (TableWorkSplitter),
// instead of once by the vector and again by its user.
template <class T>
struct UnwrittenAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnwrittenAllocator<U>;
    };
    UnwrittenAllocator() = default;
    template <class U>
    UnwrittenAllocator(const UnwrittenAllocator<U>&) noexcept {}
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        if constexpr (sizeof...(Args) == 0) {
            ::new (static_cast<void*>(p)) U;
        } else {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    }
    template <class U>
    bool operator==(const UnwrittenAllocator<U>&) const noexcept {
        return true;
    }
};
template <class T>
using TableVector = std::vector<T, UnwrittenAllocator<T>>;

// Runs work over [0, count) in blocks of `grain`, which it may split over
// threads (the tree program hands it to its pool; `cells` says how large the
// work is). Empty: the calling thread does it all.
using TableWorkSplitter = std::function<void(int count, int grain, std::size_t cells,
                                             const std::function<void(int, int)>& work)>;

// Per node and character: the state set, and for internal nodes beside it
// the ambiguity count. Set rows are
// nodes, stored one after another, each `columns` (= nchar + 1) entries long;
// ambiguity rows exist only for the internal nodes (ntax and up), in the same
// order. A terminal needs none: its set alone says whether its entry is
// missing (all bits set).
struct NodeStates {
    int rows = 0;       // 2 * ntax + 1
    int columns = 0;    // nchar + 1
    int terminals = 0;  // ntax: the rows without an ambiguity row
    TableVector<StateSet> sets;
    TableVector<AmbiguityCount> ambiguity;  // rows terminals to rows - 1
    // Tree program, files with states above 15: the rows of the internal
    // nodes (ntax and up) as 32-bit sets, written by the optimisation, which
    // copies what fits in 16 bits into `sets`. Empty for other files.
    std::vector<std::uint32_t> wideInternal;

    StateSet* row(int node) { return sets.data() + static_cast<std::size_t>(node) * columns; }
    const StateSet* row(int node) const {
        return sets.data() + static_cast<std::size_t>(node) * columns;
    }
    // Internal nodes only (node >= terminals).
    AmbiguityCount* ambiguityRow(int node) {
        return ambiguity.data() + static_cast<std::size_t>(node - terminals) * columns;
    }
    const AmbiguityCount* ambiguityRow(int node) const {
        return ambiguity.data() + static_cast<std::size_t>(node - terminals) * columns;
    }
    StateSet& at(int node, int c) { return row(node)[c]; }
    StateSet at(int node, int c) const { return row(node)[c]; }
};

struct CharacterInfo {
    std::uint8_t weight = 1;       // steps are multiplied by it; 0 to 255
    std::uint8_t nonadditive = 0;  // 0 additive ("+"), 1 nonadditive ("-")
    std::uint8_t deactivated = 0;  // 0 active ("["), 1 deactivated ("]")
    std::uint8_t selected = 0;     // editor: the column is selected
    std::string name;              // one word, from cnames
    std::array<std::string, maxStates> stateNames;
    int namedStateCount = 0;  // editor: highest state index named so far
    int lowestState = 0;      // lowered by the reader to any smaller digit; starts at 0
    int highestState = 0;     // largest digit seen in the column
    int missingCount = 0;     // "?", "-", "." (and "*" in the editor) cells
    // Derived by the tree program after reading and after code changes.
    int observedStateCount = 0;
    int minimumSteps = 0;
    int maximumSteps = 0;
    // The named character sets (DataMatrix::characterSets) this character is
    // in, by index, in increasing order. Kept here so that moving, deleting
    // and adding characters carries it.
    std::vector<std::uint16_t> sets;
};

// A named set of characters: a NEXUS CHARSET, one part of a NEXUS
// CHARPARTITION, or a group (xgroup) or block (blocks) of the later dialect,
// whose groups and blocks are the parts of the partitions "xgroup" and
// "blocks". Which characters it holds is kept with each character.
struct CharacterSet {
    std::string name;       // "pcran"; an untitled xgroup or a block: its number
    std::string partition;  // the partition it is a part of; empty for a lone CHARSET
};
constexpr std::string_view xgroupPartition = "xgroup";
constexpr std::string_view blocksPartition = "blocks";
constexpr std::size_t maxCharacterSets = 1000;

// A named set of taxa, created by the editor's tt command.
struct TaxonGroup {
    bool inUse = true;
    std::string name;
    std::vector<std::uint8_t> members;  // one flag per taxon slot of the capacity
};

// Which cell form the matrix holds.
enum class CellForm { stateSets, codes };

// The editor's hard limits: its arrays hold ntax + 20 taxa and nchar + 50
// characters, but never more than these: room to grow above the 4,000 taxa
// by 40,000 characters of a large published matrix (160 MB of cells). Its
// new-matrix dialog asks for no more than editorNewMatrixTaxa taxa and
// editorNewMatrixCharacters characters.
constexpr int editorMaxTaxa = 4000 + 20;
constexpr int editorMaxCharacters = 40000 + 50;
constexpr int editorNewMatrixTaxa = 200;
constexpr int editorNewMatrixCharacters = 200;
constexpr int editorTitleLines = 20;
constexpr int editorTitleLineLength = 80;
// The tree program takes at least 2,000 taxa by 20,000 characters. Node
// numbers must stay well inside 16 bits' worth of the screen's reach, and the
// state table (2 * ntax + 1 rows of nchar + 1 cells of 4 bytes) is held to
// 1 GiB so that a mistyped count cannot take the machine's memory.
constexpr int treeMaxTaxa = 16000;
constexpr int treeMaxCharacters = 1000000;
constexpr std::size_t treeMaxTableBytes = std::size_t{1} << 30;

constexpr int maxNameLength = 49;
constexpr int noPrimeOutgroup = -1;

struct DataMatrix {
    CellForm form = CellForm::stateSets;
    int ntax = 0;
    int nchar = 0;
    int taxonCapacity = 0;      // editor: ntax + 20, at most 200; tree: ntax
    int characterCapacity = 0;  // editor: nchar + 50, at most 1000; tree: nchar + 1

    // Per taxon (taxonCapacity entries).
    std::vector<std::string> taxonNames;         // blanks where the file had "_"
    std::vector<std::uint8_t> outgroup;          // 1 = member of the outgroup
    std::vector<std::uint8_t> taxonSelected;     // editor
    std::vector<std::uint8_t> taxonDeactivated;  // editor: 1 = left out of submissions
    int longestNameLength = 0;

    // Per character (characterCapacity entries).
    std::vector<CharacterInfo> characters;

    // Cells. Tree program: the terminal rows 0 to ntax - 1 of `nodeStates`.
    // Editor: one string per taxon slot, characterCapacity code characters.
    NodeStates nodeStates;
    std::vector<std::string> codes;

    int totalMissing = 0;
    // The taxon used as the root; an int, since 255 is a real taxon number in
    // a large matrix.
    int primeOutgroup = noPrimeOutgroup;

    std::string title;                       // tree program: at most 254 characters
    std::vector<std::string> titleLines;     // editor: at most 20 lines of 80
    std::vector<std::string> commentBlocks;  // editor: free text after proc, in order
    std::vector<TaxonGroup> groups;          // editor
    // Editor: what it keeps without editing, written back as read. Each
    // tread section's text after "tread" up to and with its ";", and beside
    // it the names of the taxa its numbers stood for when it was read.
    std::vector<std::string> treadSections;
    std::vector<std::vector<std::string>> treadTaxonNames;
    // Editor: the tree program's settings blocks, the text between two "$"
    // of the command text, without their character-name lines (the editor
    // takes the names and writes them in its own part).
    std::vector<std::string> treeSettingsBlocks;

    bool matrixRead = false;  // an xread section has been read
    // The rules the matrix was read by ("DIALECT NONADD", "HENNIG86 ADD"),
    // for the screens; empty for a matrix made in memory.
    std::string readingRules;
    // The number of states the file declared (its nstates; maxStates without
    // one). The editor takes letter states below it from the keyboard and
    // writes the declaration back.
    int declaredStates = maxStates;

    // Tree program, files with states above 15 (letter states G to V): the
    // terminal cells again as 32-bit sets, rows 0 to ntax - 1 of nchar
    // entries each, one after another (bit k = state k, all bits set =
    // missing). `nodeStates` still holds what fits in 16 bits (states above
    // 15 dropped, a cell left with none becomes missing), so that code that
    // knows nothing of wide sets reads a sensible matrix. Empty when no state
    // above 15 occurs.
    bool wideStates = false;
    std::vector<std::uint32_t> wideSets;

    // The named character sets, in the order first read.
    std::vector<CharacterSet> characterSets;
    // Taxon names longer than a name may be (maxNameLength), as a NEXUS file
    // gave them, by the name as cut: written back whole while the taxon
    // keeps the cut name.
    std::vector<std::pair<std::string, std::string>> longTaxonNames;
    // Commands of the data file that the program neither edits nor runs
    // (the later dialect's `piwe`, `mxram` and the like, Hennig86's `hennig`
    // and `bb`, and in the editor commands of its command text that it does
    // not know), each with its ";", written back where they stood.
    enum class Place : std::uint8_t { beforeMatrix, afterMatrix, commandText };
    struct KeptCommand {
        Place place = Place::afterMatrix;
        std::string text;
    };
    std::vector<KeptCommand> keptCommands;

    // Editor: the texts of cells written in brackets ("[01]", "{21}"), each
    // once, as read; a cell holding one is the byte firstBracketCode + its
    // index here.
    std::vector<std::string> cellTexts;
};

// Editor cells from this byte up stand for a bracketed cell's text, so that
// moving and copying cells carries them like any other code and the writer
// puts them back as they stood; the grid shows them with the polymorphism
// symbol "*".
constexpr unsigned char firstBracketCode = 0x80;
constexpr int maxBracketTexts = 128;
inline bool isBracketCode(char c) {
    return static_cast<unsigned char>(c) >= firstBracketCode;
}
// The text a bracketed editor cell stands for ("?" for an unknown index).
inline std::string_view bracketText(const DataMatrix& m, char c) {
    const std::size_t i = static_cast<unsigned char>(c) - firstBracketCode;
    return i < m.cellTexts.size() ? std::string_view(m.cellTexts[i]) : std::string_view("?");
}
// The state a letter stands for in the later dialect: A (or a) = 10 to V =
// 31; -1 for any other character.
constexpr int letterState(int c) {
    if (c >= 'A' && c <= 'V') return c - 'A' + 10;
    if (c >= 'a' && c <= 'v') return c - 'a' + 10;
    return -1;
}
// The character that writes a state: 0-9, then A-V.
constexpr char stateCharacter(int state) {
    return state < 10 ? static_cast<char>('0' + state) : static_cast<char>('A' + state - 10);
}

// What an editor cell stands for, the one rule for every reading of the
// editor's cells: its state (0-9 for a digit, 10-31 for a letter A-V as the
// reader stores letter states, 0-3 for the nucleotides c, g, a, t),
// missingCellState for "?", "-", "." and "*", noCellState for anything else
// (a blank, a bracketed cell, any other byte).
constexpr int missingCellState = -1;
constexpr int noCellState = -2;
constexpr int editorCellState(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'V') return c - 'A' + 10;
    switch (c) {
        case 'c':
            return 0;
        case 'g':
            return 1;
        case 'a':
            return 2;
        case 't':
            return 3;
        case '?':
        case '-':
        case '.':
        case '*':
            return missingCellState;
        default:
            return noCellState;
    }
}

using WideStateSet = std::uint32_t;
constexpr WideStateSet wideMissingSet = 0xFFFFFFFFu;
// The dialect's highest state count: states 0 to 31, written 0-9 then A-V.
constexpr int wideMaxStates = 32;

// Sizes every array for the counts, as soon as the xread header is read:
// weights 1, flags 0, names empty; the editor's rows filled with blanks; the
// tree program's node-state table sized 2 * ntax + 1 rows by nchar + 1 and
// its terminal rows set to missing. Counts beyond the program's limits, or
// memory that cannot be had, give Error::insufficientMemory: counts beyond
// the limits leave the matrix as it was, a failed allocation leaves it empty.
// The title and the commands kept before the counts are read are kept. The
// node table is filled through `split`.
[[nodiscard]] Error allocateMatrix(DataMatrix& m, CellForm form, int ntax, int nchar,
                                   const TableWorkSplitter& split = {});
// Whether allocateMatrix takes these counts (short of the memory at hand).
bool withinLimits(CellForm form, int ntax, int nchar);

// Tree program: wideSets sized for the matrix's counts, every cell missing;
// Error::insufficientMemory when the memory cannot be had.
[[nodiscard]] Error allocateWideSets(DataMatrix& m);

// Releases every array and string.
void freeMatrix(DataMatrix& m);

// The character set of that partition and name, made (empty) if there is
// none yet; its index, or -1 when there is no room for more.
int findOrAddCharacterSet(DataMatrix& m, std::string_view partition, std::string_view name);
// Puts character c into set k (once).
void addToCharacterSet(DataMatrix& m, int c, int k);
// Whether character c is in set k.
bool inCharacterSet(const DataMatrix& m, int c, int k);
// The whole name of a taxon: its long name as read where it was cut, else
// its name.
const std::string& wholeTaxonName(const DataMatrix& m, int taxon);

// Stores a name, cut to its first 49 characters.
void setTaxonName(DataMatrix& m, int taxon, std::string_view name);

// Tree program: set a terminal cell to a single state or to missing.
void setStateCell(DataMatrix& m, int taxon, int c, StateSet s);
// How the matrix reads now, for the status lines: the rules it was read by
// (DIALECT or HENNIG86; nothing for a matrix made in memory) and how many
// characters are additive and how many nonadditive, a count of none left
// out: "DIALECT ADD 5 NONADD 70", "HENNIG86 ADD 12".
std::string codesReading(const DataMatrix& m);
inline StateSet stateCell(const DataMatrix& m, int taxon, int c) {
    return m.nodeStates.at(taxon, c);
}
inline bool isMissing(StateSet s) {
    return s == missingSet;
}
// The 32-bit cell of a file with wide states (only when `wideStates`).
inline WideStateSet wideCell(const DataMatrix& m, int taxon, int c) {
    return m.wideSets[static_cast<std::size_t>(taxon) * static_cast<std::size_t>(m.nchar) +
                      static_cast<std::size_t>(c)];
}

}  // namespace core
