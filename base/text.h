#pragma once
// Small text helpers of our own that core and platform both use, kept below
// them so that neither has to include the other for them.

#include <cstddef>
#include <string_view>

namespace base {

// The ASCII letters A to Z folded to a to z; every other byte as it is, so
// that code page 437 letters and UTF-8 bytes compare only with themselves.
constexpr char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when the two texts are the same but for the case of A to Z.
constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

}  // namespace base
