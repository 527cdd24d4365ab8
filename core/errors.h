#pragma once
// Numbered failures of the data-file reader and the command machinery. The
// numbers double as return codes while a program starts, so never renumber.

#include <new>
#include <string>
#include <string_view>

namespace core {

enum class Error : int {
    none = 0,  // also "Unspecified McError" when reported
    eofInData = 1,
    eofReadingCounts = 2,
    eofReadingTaxonName = 3,
    eofReadingMatrix = 4,
    eofReadingInteger = 5,
    missingSemicolon = 6,
    unexpectedSemicolon = 7,
    fileNotFound = 8,
    noXread = 9,
    insufficientMemory = 10,
    outgroup = 11,
    ccode = 12,
    tread = 13,
    xread = 14,
    scopeOutOfBounds = 15,
    readNestedTooDeep = 16,
    fileChangedWhileRead = 17,
    cnamesWithoutMatrix = 20,
    cnamesBadEntry = 30,
    softFont = 80,
    macroNoBlank = 151,
    macroTableFull = 152,
};

// Which program reads: the texts and several rules differ.
enum class Flavour { tree, editor };

// The table text of an error below 18; empty for the numbers without text.
std::string_view errorText(Error e, Flavour flavour);

constexpr int code(Error e) {
    return static_cast<int>(e);
}

// Why a file could not be opened, read or written, as the message line says
// it: errno's text in capitals, «NO SUCH FILE OR DIRECTORY»; `otherwise`
// when no errno is known.
std::string systemReason(int error, std::string_view otherwise = "CANNOT BE OPENED");

// The one place where a failed allocation becomes error 10: Error::none when
// make() returns, Error::insufficientMemory when memory it asked for could
// not be had. make() sizes tables from counts read from a file (the matrix,
// the tree program's arrays), keeps a tree, or runs a whole program, whose
// exit routine then ends the run with error 10; a failed allocation anywhere
// else travels up to one of these.
template <class Make>
[[nodiscard]] Error runWithinMemory(Make&& make) {
    try {
        make();
    } catch (const std::bad_alloc&) {
        return Error::insufficientMemory;
    }
    return Error::none;
}

}  // namespace core
