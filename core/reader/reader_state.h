#pragma once
// The reader as a program holds it: its flavour, the hooks the program hands
// it, the reading rules and the choices that override them, and what it keeps
// from one text to the next. The reader's sections reach the program through
// the hooks alone.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_matrix.h"
#include "core/errors.h"
#include "core/tree_tokens.h"

namespace core {

// A reading rule chosen by the data file's name unless an option or a
// setting forces it one way.
enum class ReadChoice { byName, on, off };

// Which rules a data file is read by: the later dialect (bracketed cells,
// letter states, interleaved blocks, ...) for every name not ending in
// ".ss"; characters nonadditive by default for a name ending in ".tnt" (case
// ignored), the convention of the programs that write that dialect, and
// additive (the Hennig86 default) for every other name. An empty name
// stands for a Hennig86 text.
struct ReadingRules {
    bool dialect = false;
    bool nonadditive = false;
};
ReadingRules rulesFor(std::string_view fileName, ReadChoice dialect, ReadChoice nonadditive);

// The command-line options of both programs that override the choice by
// name; true when `arg` is one of them.
bool applyReadingOption(std::string_view arg, ReadChoice& dialect, ReadChoice& nonadditive);
constexpr const char* readingOptionsUsage =
    "  --dialect          read the later dialect ([01] cells, letter states, &[num]\n"
    "                     blocks) whatever the data file's name\n"
    "  --hennig86         read by Hennig86's rules alone, whatever the name\n"
    "  --nonadditive      characters without codes are nonadditive (the default\n"
    "                     for a .tnt file)\n"
    "  --additive         characters without codes are additive (the default for\n"
    "                     any other name)\n";
// The value of the DIALECT and NONADD commands: ON (or 1), OFF (or 0), or
// NAME for the choice by the file's name; false for anything else.
bool parseReadChoice(std::string_view value, ReadChoice& choice);

// What the screens show of the reading in force, a word for the rules and
// one for the default additivity: "DIALECT NONADD", "HENNIG86 ADD".
std::string readingLabel(const ReadingRules& rules);

// What the program hands the reader. Any hook may be left empty. None of them
// is called per cell, so reading the rows of a large matrix costs no calls.
struct ReaderHooks {
    // Tree program: the matrix has just been sized; allocate the tree arrays.
    std::function<Error(DataMatrix&)> matrixSized;
    // Tree program: fills the node table when the matrix is sized, a share
    // of rows per thread of the program's pool (see allocateMatrix).
    TableWorkSplitter splitTableWork;
    // Tree program: build the tree from its tokens and keep it. Returns
    // Error::none, or the error of a tree that cannot be built.
    std::function<Error(const std::vector<int>& tokens, std::string_view name)> storeTree;
    // Tree program: a ccode weight changed (the weighted length follows it).
    std::function<void(int character, int oldWeight, int newWeight)> weightChanged;
    // Tree program: a ccode section ended; derived figures are recomputed.
    std::function<void()> codesChanged;
    // Tree program: a "$" command block closed; run its text as a settings
    // file. Return 0 to go on; any other value ends reading at once and comes
    // back as ReadOutcome::stopCode (a command that ends the program).
    std::function<int(std::string_view text)> runSettingsText;
    // Editor: one command of the trailing command text (with its ";"), for
    // the interpreter. The result is read as for runSettingsText.
    std::function<int(std::string_view command)> runCommand;
    // While running: an error message for the message line.
    std::function<void(std::string_view message)> showMessage;
    // Console output: echoed words, trees and counts.
    std::function<void(std::string_view text)> console;
    // Editor: "ERROR BUGCHK => %d" on the console, then wait for Enter.
    std::function<void(int number)> bugcheck;
    // Editor: the CGAT setting (nucleotide letters are cells).
    std::function<bool()> cgatOn;
    // Something the user should know that is no error and stops nothing
    // (step matrices read as nonadditive, taxa left out of a block or a
    // tree); said once, on the message row and the console.
    std::function<void(std::string_view text)> notice;
};

struct Reader {
    Flavour flavour = Flavour::tree;
    // Options and settings that override the choice by name.
    ReadChoice dialectChoice = ReadChoice::byName;
    ReadChoice nonadditiveChoice = ReadChoice::byName;
    // The rules the last data file was read by, for the screens to show.
    ReadingRules rules;
    int declaredStates = maxStates;  // nstates of the file being read
    ReaderHooks hooks;
    // Rows read sixteen plain cells to a step where the processor can; off,
    // every row goes one character at a time, the reading the fast one is
    // tested against.
    bool plainWindows = true;
    bool running = false;         // clear while the program starts: errors are fatal then
    bool procRead = false;        // the file being read has reached its proc section
    int lastNamedCharacter = -1;  // for a cnames entry "{+"
    int editedNames = 0;          // cnames entries made while running
    // Tree program: the cnames entries made while running, one per entry with
    // its ";", which a saved session may take over; and all text after proc of
    // the data file (the line end closing the proc line left out).
    std::vector<std::string> editedNameLines;
    std::string tail;
    std::string lastMessage;  // last error message without its line feed, for the farewell
    // Where the last error happened, the line after the message: «LINE 12,
    // TAXON Homo: ...» or «LINE 3, KEYWORD ccode». Empty when not known.
    std::string lastLocation;
    // The first error reported while starting, also from a cnames entry that a
    // hook ran; reading stops at it. Cleared when a data text is read.
    Error startError = Error::none;
    // Data files being read inside one another (READ in a file's commands),
    // and whether the innermost was refused for it: then every file of the
    // chain stops where it is.
    int filesBeingRead = 0;
    bool nestingRefused = false;
};

// The most data files read inside one another: the data file, what its
// commands READ, what those READ, ... A READ one deeper is error 16.
constexpr int maxReadNesting = 16;

}  // namespace core
