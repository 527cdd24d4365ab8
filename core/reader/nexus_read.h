#pragma once
// What the parts of the NEXUS reader share while one file is read: its
// tokens, the format of its matrix, and what was passed over. Internal to
// the reader; its entry is readNexus, which the data-file reader calls for
// any text that begins with "#NEXUS".

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/reader/context.h"

namespace core {

// A token of a NEXUS command. Words are read in one of two ways: a command's
// words end at any of the format's punctuation, so that «1-10\3» is five
// tokens; a label (a taxon, character or state name) ends only at white
// space, ";", "," or "[" (and "/" among character-state labels), since
// files in use write names such as «Homo-sapiens» unquoted.
struct NexusToken {
    enum class Kind : std::uint8_t { end, word, quoted, punctuation };
    Kind kind = Kind::end;
    std::string text;          // quotes taken off, doubled quotes made single
    const char* at = nullptr;  // where it began, for the line of an error

    bool is(char c) const { return kind == Kind::punctuation && text.size() == 1 && text[0] == c; }
    // A word equal to `upper` with case ignored (never a quoted one).
    bool isWord(std::string_view upper) const;
};

enum class LabelStop : std::uint8_t { plain, slash };

// The format of a matrix: which byte stands for which cell.
struct NexusFormat {
    enum class Type : std::uint8_t { standard, dna, rna, nucleotide, protein };
    Type type = Type::standard;
    std::string symbols = "0123456789";  // state k is symbols[k]
    char missing = '?';
    char gap = 0;
    char match = 0;
    bool respectCase = false;
    bool interleave = false;
    bool transpose = false;
    bool labels = true;
    std::vector<std::pair<char, std::string>> equates;  // symbol, cell text
};

struct NexusRead {
    explicit NexusRead(ReadContext& context) : ctx(context) {}
    ReadContext& ctx;

    // Taxa named by a TAXA block (whole names, blanks for "_"), in its order;
    // empty when none was read.
    std::vector<std::string> taxaBlock;
    bool taxaBlockRead = false;
    // The whole name of every taxon of the matrix, in its order.
    std::vector<std::string> wholeNames;
    bool matrixDone = false;      // a matrix has been read whole
    bool matrixSized = false;     // the matrix of this file has been allocated
    bool charactersSeen = false;  // a DATA or CHARACTERS block has been begun
    NexusFormat format;
    bool defaultOrdered = false;  // OPTIONS DEFTYPE=ORD
    // What was passed over, each said once in one notice at the end.
    std::vector<std::string> ignored;
    // Blocks read once the matrix is known: ASSUMPTIONS and SETS, then
    // TREES; each from after its "BEGIN name;" to its END.
    struct Deferred {
        std::string name;
        const char* begin;
        const char* end;
    };
    std::vector<Deferred> deferred;
    // Named sets of characters and taxa, for the lists that name them.
    std::unordered_map<std::string, std::vector<int>> charsets;  // by upper-case name
    std::unordered_map<std::string, std::vector<int>> taxsets;
    // What the characters block called its characters, for lists by name.
    std::unordered_map<std::string, int> characterByLabel;  // upper case
    // The matrix's taxon of each taxon of a TAXA block read after it, where
    // its order differs (trees number taxa in the TAXA block's order).
    std::vector<int> taxaOrder;
    // Characters given a type by the file, which OPTIONS DEFTYPE leaves alone.
    std::vector<std::uint8_t> typed;
};

// Tokens, from the reader's scanner (ctx.s). End of text gives Kind::end.
// A comment that is not closed is reported (error 1) and ends the reading.
NexusToken nexusToken(NexusRead& nx);
NexusToken nexusLabel(NexusRead& nx, LabelStop stop = LabelStop::plain);
// Skips white space and comments; false at the end of the text (or when an
// open comment ended the reading).
bool skipNexusSpace(NexusRead& nx);
// Passes over the rest of a command, with its ";". False at the end.
bool skipNexusCommand(NexusRead& nx);
// The tokens of the rest of a command, up to (not with) its ";", which is
// consumed. False when the text ends first (reported as error 6).
bool nexusCommandTokens(NexusRead& nx, std::vector<NexusToken>& out);
// Upper case of a word.
std::string nexusUpper(std::string_view text);
// A whole number from a token (a plain word of digits); false otherwise.
bool nexusWholeNumber(const NexusToken& t, int& value);
// Something passed over, for the one notice at the end (each said once).
void nexusIgnore(NexusRead& nx, std::string what);
// A NEXUS name as the programs keep it: "_" in a plain word stands for a
// blank.
std::string nexusName(const NexusToken& t);

// Reports a numbered error at a place in the text, as the Hennig86 reader
// reports its own: the message, and the line with what went wrong.
Error nexusError(NexusRead& nx, Error e, const char* at, std::string_view detail);

// Names taxon t of the matrix: its whole name kept, the name cut to the
// programs' length.
void nameNexusTaxon(NexusRead& nx, int t, const std::string& name);

// The MATRIX command of a DATA or CHARACTERS block, after its keyword.
Error readNexusMatrix(NexusRead& nx);
// The commands of an ASSUMPTIONS or SETS block; of a TREES block.
Error readNexusSets(NexusRead& nx, const NexusRead::Deferred& block);
Error readNexusTrees(NexusRead& nx, const NexusRead::Deferred& block);

// The whole file; called with the scanner at "#NEXUS".
void readNexus(ReadContext& ctx);

}  // namespace core
