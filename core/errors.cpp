/*
 * Turns error numbers and errno values into the capital-letter texts of the message lines. An
 * entry's position in the table is its error number, so the order must hold.
 */
#include "core/errors.h"

#include <array>
#include <cstring>

namespace core {

namespace {
constexpr std::array<std::string_view, 18> errorTexts = {
    "Unspecified McError",
    "EOF in data",
    "EOF reading nt",
    "EOF reading tax. name",
    "EOF reading matrix",
    "EOF reading integer",
    "MISSING SEMICOLON",
    "UNEXPECTED SEMICOLON",
    "FILE NOT FOUND",
    "",
    "INSUFF. MEMORY",
    "OUTGR",
    "CCODE",
    "TREAD",
    "XREAD",
    "SCOPE OUT OF BOUNDS",
    "READ NESTED TOO DEEP",
    "FILE CHANGED WHILE BEING READ",
};
}  // namespace

std::string_view errorText(Error e, Flavour flavour) {
    const int n = code(e);
    // Number 9 reads differently in each program, so it is answered before the table, whose entry
    // 9 is blank.
    if (e == Error::noXread)
        return flavour == Flavour::tree ? "NO XREAD, NO ARBRIX" : "NO XREAD, NO NUXA";
    if (n >= 0 && n < static_cast<int>(errorTexts.size())) return errorTexts[n];
    return {};
}

std::string systemReason(int error, std::string_view otherwise) {
    std::string reason = error != 0 ? std::strerror(error) : std::string(otherwise);
    // Only a to z are shifted, whatever the locale; other bytes pass unchanged.
    for (char& c : reason)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return reason;
}

}  // namespace core
