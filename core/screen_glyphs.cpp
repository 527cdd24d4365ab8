#include "core/screen_glyphs.h"

#include <array>
#include <cstdint>

namespace core {

namespace {

// The glyph is unsigned because the table's values reach 0xFF, which a braced initialiser may not
// narrow into a signed char.
struct Glyph {
    char32_t codePoint;
    unsigned char glyph;
};

// The code page's characters above 127 that published names use, and the
// punctuation of word processors mapped to its plain forms.
// clang-format off
constexpr Glyph glyphs[] = {
    {U'Ç', 0x80}, {U'ü', 0x81}, {U'é', 0x82}, {U'â', 0x83}, {U'ä', 0x84}, {U'à', 0x85},
    {U'å', 0x86}, {U'ç', 0x87}, {U'ê', 0x88}, {U'ë', 0x89}, {U'è', 0x8A}, {U'ï', 0x8B},
    {U'î', 0x8C}, {U'ì', 0x8D}, {U'Ä', 0x8E}, {U'Å', 0x8F}, {U'É', 0x90}, {U'æ', 0x91},
    {U'Æ', 0x92}, {U'ô', 0x93}, {U'ö', 0x94}, {U'ò', 0x95}, {U'û', 0x96}, {U'ù', 0x97},
    {U'ÿ', 0x98}, {U'Ö', 0x99}, {U'Ü', 0x9A}, {U'¢', 0x9B}, {U'£', 0x9C}, {U'¥', 0x9D},
    {U'ƒ', 0x9F}, {U'á', 0xA0}, {U'í', 0xA1}, {U'ó', 0xA2}, {U'ú', 0xA3}, {U'ñ', 0xA4},
    {U'Ñ', 0xA5}, {U'ª', 0xA6}, {U'º', 0xA7}, {U'¿', 0xA8}, {U'¬', 0xAA}, {U'½', 0xAB},
    {U'¼', 0xAC}, {U'¡', 0xAD}, {U'«', 0xAE}, {U'»', 0xAF}, {U'ß', 0xE1}, {U'µ', 0xE6},
    {U'±', 0xF1}, {U'÷', 0xF6}, {U'°', 0xF8}, {U'·', 0xFA}, {U'²', 0xFD}, {U'\u00A0', 0xFF},
    {U'α', 0xE0}, {U'Γ', 0xE2}, {U'π', 0xE3}, {U'Σ', 0xE4}, {U'σ', 0xE5}, {U'τ', 0xE7},
    {U'Φ', 0xE8}, {U'Θ', 0xE9}, {U'Ω', 0xEA}, {U'δ', 0xEB}, {U'φ', 0xED}, {U'ε', 0xEE},
    {U'‘', '\''}, {U'’', '\''}, {U'‚', ','},  {U'“', '"'},  {U'”', '"'},  {U'„', '"'},
    {U'–', '-'},  {U'—', '-'},  {U'′', '\''}, {U'″', '"'},  {U'…', '.'},  {U'×', 'x'},
};
// clang-format on

// Latin letters the code page lacks, by their letter without the accent:
// U+00C0 to U+017F, one base letter each ('?' where there is none).
constexpr std::string_view latinBase =
    // C0-FF
    "AAAAAAACEEEEIIII"
    "DNOOOOOxOUUUUYTs"
    "aaaaaaaceeeeiiii"
    "dnooooo/ouuuuyty"
    // 100-17F
    "AaAaAaCcCcCcCcDd"
    "DdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIi"
    "IiJjJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo"
    "OoOoRrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUu"
    "UuUuWwYyYZzZzZzs";

// The table is asked first, so ö keeps its own glyph 0x94. Only a letter missing there loses its
// accent: U+00E3 lies 0x23 places into latinBase, which holds 'a'.
unsigned char glyphFor(char32_t cp) {
    for (const Glyph& g : glyphs)
        if (g.codePoint == cp) return g.glyph;
    // The highest index is 0x17F - 0xC0 = 191, so latinBase must keep exactly 192 characters; one
    // too few or too many shifts every letter after it.
    if (cp >= 0xC0 && cp <= 0x17F) return static_cast<unsigned char>(latinBase[cp - 0xC0]);
    return '?';
}

// The length of the UTF-8 sequence at p and its code point; 0 when the bytes
// there are no valid sequence.
int decode(std::string_view text, std::size_t at, char32_t& cp) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const std::size_t left = text.size() - at;
    const unsigned char lead = b(0);
    int length = 0;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07u;
    } else {
        return 0;
    }
    // Tested before the following bytes are read: in "caf\xE9" the lead E9 asks for three bytes
    // but only one is left.
    if (left < static_cast<std::size_t>(length)) return 0;
    for (int i = 1; i < length; ++i) {
        const unsigned char c = b(static_cast<std::size_t>(i));
        if ((c & 0xC0u) != 0x80u) return 0;
        // Six more bits per byte: C3 B6 gives 3, then 3 * 64 + 0x36 = 0xF6, which is ö.
        cp = (cp << 6) | (c & 0x3Fu);
    }
    return length;
}

}  // namespace

bool hasNonAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

std::string screenGlyphs(std::string_view text) {
    if (!hasNonAscii(text)) return std::string(text);
    std::string out;
    // Enough for the whole result, since a sequence of two to four bytes shrinks to one.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        char32_t cp = 0;
        const int length = decode(text, i, cp);
        if (length == 0) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        out.push_back(static_cast<char>(glyphFor(cp)));
        i += static_cast<std::size_t>(length);
    }
    return out;
}

}  // namespace core
