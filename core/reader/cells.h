#pragma once
// The fast parts of reading rows, shared by the Hennig86 reader and the
// NEXUS reader: a table saying what each byte of a row does, windows of
// sixteen plain cells read in one step, and the column figures tallied row by
// row. Internal to the readers.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_matrix.h"
#include "core/reader/context.h"

namespace core {

// What one character of a row does: a cell stores its set and moves
// to the next column; anything else stores nothing lasting (the column's slot
// is written again by the cell that fills it) and keeps the column. So the
// loop over a row has no branch but the end of input and NON-DATA. In the
// later dialect a bracket, a letter the table cannot hold and a ";" are
// `special`: they leave the loop for a reader of their own.
struct CellAction {
    StateSet set = missingSet;
    std::uint8_t advance = 0;  // 1 for a cell
    bool nonData = false;      // a letter or ";": the program ends at once
    bool special = false;
};
using CellTable = std::array<CellAction, 256>;

// A plain cell is a byte the table takes as one whole cell and nothing
// more: a digit or a missing entry (and a nucleotide letter for the editor).
// Where sixteen bytes in a row are plain, as over most of a large matrix, they
// are read in one step. Whether a byte is plain is found from its two nibbles
// (a byte is plain when the classes of its low and its high nibble share a
// bit), and its set from its low nibble alone; both are worked out from the
// table in force, so that the windows read exactly what the table reads.
struct PlainWindows {
    bool on = false;                     // the windows are read at all
    std::array<std::uint8_t, 16> byLow;  // class bits of each low nibble
    std::array<std::uint8_t, 16> byHigh;
    std::array<std::uint8_t, 16> setLow;  // the set of a plain byte by its low nibble
    std::array<std::uint8_t, 16> setHigh;
};

// The windows for a table; off where the processor cannot read them, where
// `wanted` is false, or where the table's plain bytes do not fit the scheme.
PlainWindows makePlainWindows(const CellTable& t, bool stateSets, bool wanted);

// Stores the cells of the leading windows of sixteen plain bytes among the
// `count` bytes at p and returns how many bytes they held, a multiple of 16:
// as state sets (tree program), or as the bytes themselves (editor codes).
int readPlainSets(const PlainWindows& v, const char* p, int count, StateSet* out);
int readPlainCodes(const PlainWindows& v, const char* p, int count, char* out);

// The column figures of the cells read: highest state and missing count per
// character, and the matrix's total. Each row is tallied right after it is
// read, while it is still in the cache, which keeps the row loop free of it.
struct ColumnTally {
    std::vector<StateSet> seen;  // tree program: the states seen in coded cells
    std::vector<int> highest;    // editor
    std::vector<int> missing;
    // Tree program: missing counts eight columns to a vector; a column
    // counts at most treeMaxTaxa, well inside its 16 bits.
    std::vector<std::uint16_t> missing16;
    // Editor: highest states (at most 31) and missing counts sixteen columns
    // to a vector, a byte each; the counts go into `missing` every 255 rows,
    // before a byte could overflow.
    std::vector<std::uint8_t> highest8;
    std::vector<std::uint8_t> missing8;
    int rowsInMissing8 = 0;
};

// A tally sized for the matrix's form and character count.
ColumnTally columnTallyFor(const DataMatrix& m);
// Adds the first `cells` cells of a row.
void tallyRow(const DataMatrix& m, int taxon, int cells, ColumnTally& tally);
// Puts the tally into the characters and the matrix's total.
void foldTally(DataMatrix& m, ColumnTally& tally);

// The editor holds its title as up to 20 lines of 80 places; a line ends
// with its line feed, or without one where it fills all 80 places. What does
// not fit is dropped.
std::vector<std::string> splitTitleLines(std::string_view text);

// Tree program: after the rows, the cells of states above 15 gathered in
// ctx.wideCells go into the 32-bit copy of the terminal rows.
Error storeWideCells(ReadContext& ctx);

}  // namespace core
