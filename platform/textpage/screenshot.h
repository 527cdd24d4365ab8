#pragma once
// A screenshot of the text page is a text file: the page's rows of characters
// as UTF-8 (25 of 80 on the PC page), then as many rows of attributes, two hex
// digits a cell, every row ended by a line feed. Tests read it back to look
// at cells.

#include <functional>
#include <string>
#include <string_view>

#include "platform/textpage/text_page.h"

namespace platform {

std::string screenshotText(const TextPage& page);

// Writes the screenshot by the saving rule: a temporary file beside `path`,
// renamed over it only when fully written; false when that failed (the old
// file stays as it was).
[[nodiscard]] bool writeScreenshot(const TextPage& page, const std::string& path);

// The cells of a screenshot back into a page, which takes the shot's size;
// false when the text is not one.
[[nodiscard]] bool parseScreenshot(std::string_view text, TextPage& page);

// What a key script's <Shot FILE> calls for this page.
inline std::function<bool(const std::string&)> screenshotTaker(const TextPage& page) {
    return [&page](const std::string& path) { return writeScreenshot(page, path); };
}

}  // namespace platform
