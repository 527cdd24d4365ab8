#pragma once
// The data-file keywords, matched by the rule every table uses (keyMatches).

#include <string_view>

#include "core/errors.h"

namespace core {

enum class Keyword {
    none,
    xread,
    tread,
    ccode,
    outgroup,
    xsteps,
    mhennig,
    hennig,
    bb,
    quote,
    log,
    proc,
    nstates,
    cnames,
    smatrix,
    xgroup,
    blocks
};

// What a program does with a keyword.
enum class KeywordAction {
    notRecognised,  // passed over like any unknown word
    read,           // its own section handler
    skip,           // passed over up to its ";"
};

struct KeywordRow {
    std::string_view key;
    int matchLength;  // leading characters compared
    Keyword keyword;
    KeywordAction tree;
    KeywordAction editor;
    bool beforeMatrix;  // recognised before a matrix has been read
    // The later dialect has many commands of its own ("optcode", "piwe",
    // "mxram"), so there "o" and "p" alone are too short to stand for
    // outgroup and proc; its own keywords are known only there.
    int dialectMatchLength;
    bool dialectOnly;
};

// Tried in this order; the first row whose first matchLength characters
// equal the word's wins, so never sort it.
// clang-format off
constexpr KeywordRow keywordTable[] = {
  //  key        match  keyword             tree                          editor  before matrix  dialect match, only
    {"xread",    2, Keyword::xread,    KeywordAction::read,          KeywordAction::read, true,  2, false},
    {"tread",    2, Keyword::tread,    KeywordAction::read,          KeywordAction::skip, false, 2, false},
    {"ccode",    2, Keyword::ccode,    KeywordAction::read,          KeywordAction::read, false, 2, false},
    {"outgroup", 1, Keyword::outgroup, KeywordAction::read,          KeywordAction::read, false, 2, false},
    {"xsteps",   2, Keyword::xsteps,   KeywordAction::skip,          KeywordAction::skip, false, 2, false},
    {"mhennig",  2, Keyword::mhennig,  KeywordAction::notRecognised, KeywordAction::skip, false, 2, false},
    {"hennig",   1, Keyword::hennig,   KeywordAction::notRecognised, KeywordAction::skip, false, 1, false},
    {"bb",       2, Keyword::bb,       KeywordAction::notRecognised, KeywordAction::skip, false, 2, false},
    {"quote",    1, Keyword::quote,    KeywordAction::skip,          KeywordAction::skip, true,  1, false},
    {"log",      1, Keyword::log,      KeywordAction::notRecognised, KeywordAction::skip, true,  1, false},
    {"proc",     1, Keyword::proc,     KeywordAction::read,          KeywordAction::read, true,  4, false},
    {"nstates",  3, Keyword::nstates,  KeywordAction::read,          KeywordAction::read, true,  3, true },
    {"cnames",   2, Keyword::cnames,   KeywordAction::read,          KeywordAction::read, true,  2, true },
    {"smatrix",  2, Keyword::smatrix,  KeywordAction::read,          KeywordAction::read, false, 2, true },
    // Named sets of characters; in full, since "bl" is also "blength".
    {"xgroup",   6, Keyword::xgroup,   KeywordAction::read,          KeywordAction::read, false, 6, true },
    {"blocks",   6, Keyword::blocks,   KeywordAction::read,          KeywordAction::read, false, 6, true },
};
// clang-format on

// The first row matching a lower-cased word, or nullptr; `dialect` when the
// later dialect is in force.
const KeywordRow* findKeyword(std::string_view word, bool dialect = false);
// The keyword a lower-cased word stands for, whichever program reads it.
Keyword matchKeyword(std::string_view word, bool dialect = false);
// What the program does with the keyword of a row, given whether a matrix
// has been read.
KeywordAction keywordAction(const KeywordRow& row, Flavour flavour, bool matrixRead);

}  // namespace core
