/*
 * Works out what a data matrix holds that a file read by Hennig86's rules would lose or misread,
 * and words the messages and choices for saving it. Kept commands are tested one by one against
 * the keyword table; the same test picks the words gathered in Hennig86Misfits and drops the
 * commands from the text to be written, so the message and the text agree. The cell counts in the
 * misfits are taken as given, and the message functions turn the whole record into text. Nothing
 * here touches a file or asks the user.
 */
#include "core/reader/hennig86_form.h"

#include <algorithm>

#include "core/newick_trees.h"
#include "core/reader/keywords.h"
#include "core/reader/reader.h"
#include "core/reader/scanner.h"

namespace core {

bool readByHennig86Rules(std::string_view path) {
    // Both choices are passed as byName, so the name alone decides and a reader's own overrides
    // play no part.
    return !rulesFor(path, ReadChoice::byName, ReadChoice::byName).dialect;
}

std::string dialectFileName(std::string_view path) {
    std::string name(path);
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    // A dot counts only after the last slash, so "runs.v2/m.ss" gives "runs.v2/m.tnt" and
    // "runs.v2/m" keeps its folder and gives "runs.v2/m.tnt".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.erase(dot);
    return name + ".tnt";
}

std::string commandWord(std::string_view command) {
    std::string word;
    for (const char c : command) {
        if (endsWord(static_cast<unsigned char>(c)) || word.size() >= maxWordLength) break;
        word += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return word;
}

bool misreadByHennig86(const DataMatrix::KeptCommand& kept) {
    const KeywordRow* row = findKeyword(commandWord(kept.text), false);
    // A word the table does not know is not counted as misread, so its command stays in the text.
    if (row == nullptr) return false;
    const bool afterMatrix = kept.place != DataMatrix::Place::beforeMatrix;
    // Passed over or skipped to its ";", it comes back as it was; read as a
    // section, it is taken for something else, and proc ends the file there.
    for (const Flavour flavour : {Flavour::tree, Flavour::editor})
        if (keywordAction(*row, flavour, afterMatrix) == KeywordAction::read) return true;
    return false;
}

std::string keptCommandsText(const DataMatrix& m, DataMatrix::Place place, bool hennig86Forms) {
    std::string out;
    for (const DataMatrix::KeptCommand& kept : m.keptCommands) {
        // Without hennig86Forms the misread commands are written too; the order is that of
        // keptCommands.
        if (kept.place != place || (hennig86Forms && misreadByHennig86(kept))) continue;
        if (isNexusText(kept.text)) out += ";\n";
        out += kept.text + "\n";
    }
    return out;
}

// Adds to what misfits already holds: each command word goes in once, in order of first
// appearance, and the cell counts are left alone.
void addCommandMisfits(const DataMatrix& m, bool withCommands, Hennig86Misfits& misfits) {
    if (withCommands) {
        for (const DataMatrix::KeptCommand& kept : m.keptCommands) {
            if (!misreadByHennig86(kept)) continue;
            const std::string word = commandWord(kept.text);
            if (std::find(misfits.commands.begin(), misfits.commands.end(), word) ==
                misfits.commands.end())
                misfits.commands.push_back(word);
        }
    }
    // Set whatever withCommands says, and a flag already true stays true.
    misfits.characterSets = misfits.characterSets || !m.characterSets.empty();
}

namespace {

// "A, B AND C".
std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The last item takes AND, so two items give "A AND B"; a single one stands alone and no
        // items give an empty text.
        if (i > 0) text += i + 1 == items.size() ? " AND " : ", ";
        text += items[i];
    }
    return text;
}

std::string counted(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Callers check that there are commands first, since an empty list would still give "THE
// COMMANDS".
std::string commandsText(const Hennig86Misfits& misfits) {
    std::string text = misfits.commands.size() == 1 ? "THE COMMAND" : "THE COMMANDS";
    for (const std::string& word : misfits.commands) text += " " + word;
    return text;
}

}  // namespace

std::string misfitsListed(const Hennig86Misfits& misfits) {
    std::vector<std::string> what;
    if (misfits.polymorphicCells > 0)
        what.push_back(counted(misfits.polymorphicCells, "POLYMORPHIC CELL", "POLYMORPHIC CELLS"));
    if (misfits.highStateCells > 0)
        what.push_back(counted(misfits.highStateCells, "STATE ABOVE 9", "STATES ABOVE 9") +
                       " (LETTERS)");
    if (!misfits.commands.empty()) what.push_back(commandsText(misfits));
    if (misfits.characterSets) what.push_back("THE CHARACTER SETS");
    return listed(what);
}

// Expects at least one misfit, or the sentence would have a gap after "CANNOT READ". The answers
// it describes must stay in step with hennig86Choice().
std::string hennig86Explanation(std::string_view path, const Hennig86Misfits& misfits,
                                const Hennig86Forms& forms) {
    const std::string name(path);
    std::string text = name + " IS READ BY HENNIG86'S RULES, WHICH CANNOT READ " +
                       misfitsListed(misfits) + ": n SAVES " + name + " WITH ";
    std::vector<std::string> how;
    if (misfits.polymorphicCells > 0)
        how.push_back(std::string(forms.polymorphicAs) + " FOR A POLYMORPHIC CELL");
    if (misfits.highStateCells > 0) how.push_back("? FOR A STATE ABOVE 9");
    // Commands and character sets share one phrase, as neither has a substitute form.
    if (!misfits.commands.empty() || misfits.characterSets) how.push_back("THE REST LEFT OUT");
    return text + listed(how) + "; ANY OTHER ANSWER SAVES NOTHING";
}

std::string dialectQuestion(std::string_view path) {
    return "SAVE AS " + dialectFileName(path) + " INSTEAD? (y or n)";
}

std::string hennig86Written(std::string_view path, const Hennig86Misfits& misfits,
                            const Hennig86Forms& forms) {
    std::vector<std::string> what;
    if (misfits.polymorphicCells > 0)
        what.push_back(counted(misfits.polymorphicCells, "POLYMORPHIC CELL", "POLYMORPHIC CELLS") +
                       " AS " +
                       std::string(misfits.polymorphicCells == 1 ? forms.polymorphicAs
                                                                 : forms.polymorphicCellsAs));
    if (misfits.highStateCells > 0)
        what.push_back(counted(misfits.highStateCells, "STATE ABOVE 9", "STATES ABOVE 9") +
                       " AS ?");
    std::vector<std::string> out;
    if (!misfits.commands.empty()) out.push_back(commandsText(misfits));
    if (misfits.characterSets) out.push_back("THE CHARACTER SETS");
    std::string text = std::string(path) + " SAVED IN HENNIG86'S FORMS";
    if (!what.empty()) text += ": " + listed(what);
    // With no cells changed the text runs "m.ss SAVED IN HENNIG86'S FORMS, LEFT OUT: THE CHARACTER
    // SETS"; after a list of cells a semicolon divides the two parts, because listed() may have
    // put commas in the first.
    if (!out.empty())
        text += (what.empty() ? ", " : "; ") + std::string("LEFT OUT: ") + listed(out);
    return text;
}

Hennig86Choice hennig86Choice(int answer) {
    if (answer == 'y' || answer == 'Y') return Hennig86Choice::dialectName;
    if (answer == 'n' || answer == 'N') return Hennig86Choice::hennig86Forms;
    // Any other key, or an end of input, saves nothing, as the explanation promises.
    return Hennig86Choice::nothing;
}

}  // namespace core
