/*
 * Finds the table row a word stands for, in the table's order and by the match length of the rules
 * in force, and tells what a program does with it.
 */
#include "core/reader/keywords.h"

#include "core/command_parser.h"

namespace core {

const KeywordRow* findKeyword(std::string_view word, bool dialect) {
    for (const auto& row : keywordTable) {
        if (row.dialectOnly && !dialect) continue;
        if (keyMatches(word, row.key, dialect ? row.dialectMatchLength : row.matchLength))
            return &row;
    }
    return nullptr;
}

Keyword matchKeyword(std::string_view word, bool dialect) {
    const KeywordRow* row = findKeyword(word, dialect);
    return row ? row->keyword : Keyword::none;
}

KeywordAction keywordAction(const KeywordRow& row, Flavour flavour, bool matrixRead) {
    // Before a matrix, "outgroup" counts as an unknown word, even though findKeyword found its
    // row.
    if (!matrixRead && !row.beforeMatrix) return KeywordAction::notRecognised;
    return flavour == Flavour::tree ? row.tree : row.editor;
}

}  // namespace core
