/*
 * Fills and searches a fixed table of printer fonts indexed by ID. registerFont splits a command
 * text into at most four fields and checks them before it writes to a slot, so a refused text
 * leaves the register as it was. chooseSoftFont then picks an ID by size and orientation, and
 * softFontFile turns an ID into its file name.
 */
#include "core/soft_fonts.h"

#include <charconv>
#include <cstdlib>
#include <vector>

namespace core {

namespace {

constexpr std::string_view typefaceNames[] = {
    "Line Prt", "Pica",   "Elite",    "Courier", "Helv",   "Tms Rmn",
    "Gothic",   "Script", "Prestige", "Casion",  "Orator", "Presentations",
};

bool isSeparator(char c) {
    return c == ' ' || c == ',';
}

// The views point into the caller's text and are valid only as long as it is. Anything after the
// fourth field is ignored.
std::vector<std::string_view> fields(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size() && out.size() < 4) {
        while (i < text.size() && isSeparator(text[i])) ++i;
        // Trailing separators end here; without this an empty field would be added.
        if (i >= text.size()) break;
        const std::size_t start = i;
        while (i < text.size() && !isSeparator(text[i])) ++i;
        out.push_back(text.substr(start, i - start));
    }
    return out;
}

// A field's leading number; 0 when it has none.
int number(std::string_view field) {
    // from_chars leaves this 0 when it finds no number or one too large for an int. It takes no
    // leading "+", hence the removal below.
    int value = 0;
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    (void)std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

}  // namespace

Error registerFont(SoftFontRegister& reg, std::string_view text, int* registeredId) {
    // Set before anything can return, so an error leaves -1 as "*" does.
    if (registeredId != nullptr) *registeredId = -1;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (!text.empty() && text.front() == '*') {
        for (SoftFont& f : reg.fonts) f.downloads = 0;
        return Error::none;
    }
    const std::vector<std::string_view> parts = fields(text);
    if (parts.size() < 2) return Error::softFont;
    const int id = number(parts[1]);
    // An ID that is not a plain number is as wrong as one out of range.
    if (id < 0 || id >= softFontSlots || (id == 0 && parts[1].find('0') == std::string_view::npos))
        return Error::softFont;
    SoftFont& f = reg.fonts[static_cast<std::size_t>(id)];
    f.fileName = std::string(parts[0]);
    f.fromDataFile = false;
    if (registeredId != nullptr) *registeredId = id;
    f.pointSize = parts.size() > 2 ? number(parts[2]) : 0;
    const int orientation = parts.size() > 3 ? number(parts[3]) : 0;
    f.orientation = orientation > 1 ? 1 : (orientation < 0 ? 0 : orientation);
    return Error::none;
}

int chooseSoftFont(const SoftFontRegister& reg, int size, int landscape) {
    int above = -1, aboveBy = 30;
    int nearest = -1, nearestBy = 30;
    for (int id = 0; id < softFontSlots; ++id) {
        const SoftFont& f = reg.fonts[static_cast<std::size_t>(id)];
        if (f.fileName.empty() || f.pointSize == 0 || f.orientation != (landscape ? 1 : 0))
            continue;
        const int by = f.pointSize - size;
        // The strict comparison keeps the lower ID on a tie, since IDs are visited in rising
        // order.
        if (by >= 0 && by < aboveBy) {
            above = id;
            aboveBy = by;
        }
        if (std::abs(by) < nearestBy) {
            nearest = id;
            nearestBy = std::abs(by);
        }
    }
    // With sizes 10 and 14, a request for 11 gives 14, although 10 is nearer; a request for 15
    // finds nothing above and gives the nearest, 14.
    return above >= 0 ? above : nearest;
}

std::string_view softFontFile(const SoftFontRegister& reg, int id) {
    if (id < 0 || id >= softFontSlots) return {};
    // The view refers to the register's own string, so registering this ID again can invalidate
    // it.
    return reg.fonts[static_cast<std::size_t>(id)].fileName;
}

std::string_view typefaceName(int typeface) {
    if (typeface < 0 || typeface >= static_cast<int>(std::size(typefaceNames))) return {};
    return typefaceNames[typeface];
}

}  // namespace core
