/*
 * Parses one registration text and stores it in the register slot its ID names, or clears the
 * download counts of all slots.
 */
#include "nuxa/utils/soft_fonts.h"

#include <algorithm>
#include <vector>

#include "core/settings.h"

namespace nuxa {

core::Error register_font(SoftFontRegister& r, std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (!text.empty() && text.front() == '*') {
        for (auto& f : r.fonts) f.downloads = 0;
        return core::Error::none;
    }
    // Runs of blanks or commas give no empty fields, and whatever follows the fourth field is
    // ignored.
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < text.size() && fields.size() < 4) {
        const std::size_t end = std::min(text.find_first_of(" ,", at), text.size());
        if (end > at) fields.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (fields.size() < 2) return core::Error::softFont;
    const int id = core::leadingInteger(fields[1]);
    // The first character must be a digit, so "-3" and "x" are refused before any slot is touched.
    if (fields[1].empty() || fields[1].front() < '0' || fields[1].front() > '9' || id < 0 ||
        id >= softFontIds)
        return core::Error::softFont;
    SoftFont& f = r.fonts[static_cast<std::size_t>(id)];
    f.file = std::string(fields[0]);
    // Registering an ID again without a size or orientation sets them back to 0; its download
    // count stays.
    f.pointSize = fields.size() > 2 ? core::leadingInteger(fields[2]) : 0;
    f.orientation = fields.size() > 3 ? (core::leadingInteger(fields[3]) > 0 ? 1 : 0) : 0;
    return core::Error::none;
}

}  // namespace nuxa
