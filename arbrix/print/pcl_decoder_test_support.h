#pragma once
// A small PCL reader for the tests: turns a print stream into what a printer
// would make of it: rules with their position, size and shade, texts at
// their position with the font in force, font choices, orientations, pages.

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace arbrix::testing {

struct DecodedRule {
    int x, y, width, height, shade, fill;
    bool operator==(const DecodedRule&) const = default;
};

struct DecodedText {
    int x, y;
    std::string text;
    std::string font;  // the font escapes in force, as sent
};

struct DecodedPage {
    std::vector<DecodedRule> rules;
    std::vector<DecodedText> texts;
};

struct DecodedStream {
    std::vector<DecodedPage>
        pages;  // one per form feed, the last unfinished one too when not empty
    std::vector<std::string> escapes;  // every escape in order, as sent
    std::string orientation;           // the last orientation escape
    std::vector<int> fontIds;          // "\033*c%dD" font IDs in order
    int softFontPermanent = 0;         // "\033*c5F" count
    std::string outsideEscapes;        // bytes that were neither escapes nor page text
    bool wellFormed = true;            // every escape parsed
};

inline DecodedStream decodePcl(std::string_view s) {
    DecodedStream out;
    DecodedPage page;
    int x = 0, y = 0;
    int shade = 0, ruleWidth = 0, ruleHeight = 0;
    std::string font;
    std::string text;
    int textX = 0, textY = 0;
    auto flushText = [&] {
        if (!text.empty()) page.texts.push_back({textX, textY, text, font});
        text.clear();
    };
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\f') {
            flushText();
            out.pages.push_back(page);
            page = {};
            ++i;
            continue;
        }
        if (c == '\n') {
            flushText();
            y += 50;
            ++i;
            continue;
        }
        if (c == '\r') {
            flushText();
            x = 0;
            ++i;
            continue;
        }
        if (c != '\033') {
            if (text.empty()) {
                textX = x;
                textY = y;
            }
            text += c;
            ++i;
            continue;
        }
        flushText();
        // ESC, a parameterised character, a group character, then values
        // each ended by a letter; a lower-case letter goes on to the next.
        const std::size_t start = i;
        if (i + 2 >= s.size()) {
            out.wellFormed = false;
            break;
        }
        const char family = s[i + 1];
        i += 2;
        char group = 0;
        if (s[i] >= 0x60 && s[i] <= 0x7E) group = s[i++];
        bool more = true;
        while (more && i < s.size()) {
            const std::size_t v = i;
            while (i < s.size() &&
                   (s[i] == '-' || s[i] == '+' || s[i] == '.' || (s[i] >= '0' && s[i] <= '9')))
                ++i;
            if (i >= s.size()) {
                out.wellFormed = false;
                break;
            }
            const std::string value(s.substr(v, i - v));
            const char term = s[i++];
            more = term >= 'a' && term <= 'z';
            const char upper = more ? static_cast<char>(term - 'a' + 'A') : term;
            const int n = std::atoi(value.c_str());
            if (family == '*' && group == 'p' && upper == 'X') x = n;
            if (family == '*' && group == 'p' && upper == 'Y') y = n;
            if (family == '*' && group == 'c') {
                if (upper == 'G') shade = n;
                if (upper == 'A') ruleWidth = n;
                if (upper == 'B') ruleHeight = n;
                if (upper == 'P') page.rules.push_back({x, y, ruleWidth, ruleHeight, shade, n});
                if (upper == 'D') out.fontIds.push_back(n);
                if (upper == 'F' && n == 5) ++out.softFontPermanent;
            }
        }
        const std::string escape(s.substr(start, i - start));
        out.escapes.push_back(escape);
        if (family == '(') {
            // "(8U" starts a choice by attributes; a soft font's "(nX" is one whole.
            if (escape == "\033(8U" || escape.back() == 'X') font.clear();
            font += escape;
        }
        if (family == '&' && group == 'l') out.orientation = escape;
    }
    flushText();
    if (!page.rules.empty() || !page.texts.empty()) out.pages.push_back(page);
    return out;
}

}  // namespace arbrix::testing
