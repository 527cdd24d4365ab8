#pragma once
// What a data file read by Hennig86's rules (a ".ss" name) cannot hold of a
// matrix read by the later dialect or from NEXUS, so that both programs' saves
// ask before they write one: Hennig86's rules pass over brackets (a cell
// "[01]" reads as the two cells 0 and 1), end the program at a letter in a
// row, know no named character sets, and take some of the dialect's
// commands for their own sections ("piwe" for proc, "optcode" for
// outgroup). The saves offer the same name ending in ".tnt" instead, or
// write Hennig86's forms once the user has been told what they drop.

#include <string>
#include <string_view>
#include <vector>

#include "core/data_matrix.h"

namespace core {

// Whether a file of this name is read by Hennig86's rules alone, as the
// programs read it when no option says otherwise.
bool readByHennig86Rules(std::string_view path);

// The name offered instead: the same name with ".tnt" for its ".ss" (added
// to a name without one).
std::string dialectFileName(std::string_view path);

// Whether Hennig86's rules would take this command, kept as the dialect read
// it, for a section of their own and read it as one.
bool misreadByHennig86(const DataMatrix::KeptCommand& kept);

// The kept commands of a place as a writer puts them there, one to a line;
// with `hennig86Forms`, without those Hennig86's rules would misread. A
// command that begins with "#NEXUS" goes after a lone ";": first in the file
// it would make the whole file read as NEXUS.
std::string keptCommandsText(const DataMatrix& m, DataMatrix::Place place, bool hennig86Forms);

// The first word of a command, as the reader takes a keyword.
std::string commandWord(std::string_view command);

struct Hennig86Misfits {
    int polymorphicCells = 0;           // cells of several states
    int highStateCells = 0;             // cells of one state above 9
    std::vector<std::string> commands;  // first words of the commands misread
    bool characterSets = false;
    bool any() const {
        return polymorphicCells > 0 || highStateCells > 0 || !commands.empty() || characterSets;
    }
};

// The commands and the named sets of the matrix that a file read by
// Hennig86's rules cannot hold; the cells are counted by each program, which
// holds them in its own form. `withCommands`: the writer writes the kept
// commands at all.
void addCommandMisfits(const DataMatrix& m, bool withCommands, Hennig86Misfits& misfits);

// How a writer in Hennig86's forms writes a cell of several states.
struct Hennig86Forms {
    std::string_view polymorphicAs;       // "*", "ITS LOWEST STATE"
    std::string_view polymorphicCellsAs;  // "*", "THEIR LOWEST STATES"
};

// "12 POLYMORPHIC CELLS, 3 STATES ABOVE 9 (LETTERS), THE COMMANDS piwe
// optcode AND THE CHARACTER SETS".
std::string misfitsListed(const Hennig86Misfits& misfits);

// What is said before such a save, the question after it:
// "moths.ss IS READ BY HENNIG86'S RULES, WHICH CANNOT READ 12 POLYMORPHIC
// CELLS, 3 STATES ABOVE 9 (LETTERS), THE COMMANDS piwe optcode AND THE
// CHARACTER SETS: n SAVES moths.ss WITH * FOR A POLYMORPHIC CELL, ? FOR A
// STATE ABOVE 9, THE REST LEFT OUT; ANY OTHER ANSWER SAVES NOTHING".
std::string hennig86Explanation(std::string_view path, const Hennig86Misfits& misfits,
                                const Hennig86Forms& forms);
// "SAVE AS moths.tnt INSTEAD? (y or n)"
std::string dialectQuestion(std::string_view path);
// Said once the file is written in Hennig86's forms: "moths.ss SAVED IN
// HENNIG86'S FORMS: 12 POLYMORPHIC CELLS AS *, 3 STATES ABOVE 9 AS ?; LEFT
// OUT: THE COMMANDS piwe optcode AND THE CHARACTER SETS".
std::string hennig86Written(std::string_view path, const Hennig86Misfits& misfits,
                            const Hennig86Forms& forms);

// The answer to the question: y the dialect's name, n Hennig86's forms,
// anything else nothing written.
enum class Hennig86Choice { dialectName, hennig86Forms, nothing };
Hennig86Choice hennig86Choice(int answer);

}  // namespace core
