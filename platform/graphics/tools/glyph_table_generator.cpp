// Build step: renders the 256 code page 437 characters of the PC bitmap
// fonts into glyph tables and writes them as a C++ source file.
//
//   glyph_table_generator OUT.cpp CGA.ttf EGA8.ttf VGA8.ttf
//
// The fonts draw one pixel as 100 font units, so at units-per-em / 100 pixels
// per em FreeType's monochrome rendering gives the original bitmaps exactly.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/input/cp437.h"

namespace {

bool renderFont(FT_Library library, const char* path, int& height,
                std::vector<unsigned char>& rows) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, 0, &face) != 0) {
        std::fprintf(stderr, "glyph_table_generator: cannot open %s\n", path);
        return false;
    }
    const int unitsPerPixel = 100;
    const int ppem = face->units_per_EM / unitsPerPixel;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)) != 0) {
        FT_Done_Face(face);
        return false;
    }
    const int ascent = face->ascender / unitsPerPixel;
    height = (face->ascender - face->descender) / unitsPerPixel;
    rows.assign(static_cast<std::size_t>(256 * height), 0);
    for (int c = 1; c < 256; ++c) {
        FT_UInt index = FT_Get_Char_Index(face, platform::cp437ToUnicode[c]);
        if (index == 0) continue;
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) !=
            0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        for (unsigned r = 0; r < bitmap.rows; ++r) {
            int y = ascent - slot->bitmap_top + static_cast<int>(r);
            if (y < 0 || y >= height) continue;
            for (unsigned col = 0; col < bitmap.width; ++col) {
                int x = slot->bitmap_left + static_cast<int>(col);
                if (x < 0 || x >= 8) continue;
                const unsigned char* line = bitmap.buffer + static_cast<long>(r) * bitmap.pitch;
                if (line[col / 8] & (0x80 >> (col % 8))) {
                    rows[static_cast<std::size_t>(c * height + y)] |=
                        static_cast<unsigned char>(0x80 >> x);
                }
            }
        }
    }
    FT_Done_Face(face);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: glyph_table_generator OUT.cpp CGA.ttf EGA8.ttf VGA8.ttf\n");
        return 2;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return 1;
    const char* names[3] = {"glyphs8x8", "glyphs8x14", "glyphs8x16"};
    const int expectedHeight[3] = {8, 14, 16};
    std::string out =
        "// Made by glyph_table_generator from the PC bitmap fonts; do not edit.\n"
        "#include \"platform/graphics/glyphs.h\"\n\nnamespace platform {\nnamespace {\n";
    for (int f = 0; f < 3; ++f) {
        int height = 0;
        std::vector<unsigned char> rows;
        if (!renderFont(library, argv[2 + f], height, rows)) return 1;
        if (height != expectedHeight[f]) {
            std::fprintf(stderr, "glyph_table_generator: %s is %d rows tall, not %d\n", argv[2 + f],
                         height, expectedHeight[f]);
            return 1;
        }
        out += "constexpr std::uint8_t " + std::string(names[f]) + "Rows[] = {\n";
        for (int c = 0; c < 256; ++c) {
            out += "   ";
            for (int y = 0; y < height; ++y) {
                char hex[8];
                std::snprintf(hex, sizeof hex, " 0x%02X,",
                              rows[static_cast<std::size_t>(c * height + y)]);
                out += hex;
            }
            out += "\n";
        }
        out += "};\n";
    }
    out += "}  // namespace\n\n";
    for (int f = 0; f < 3; ++f) {
        out += "const GlyphTable " + std::string(names[f]) + " = {" +
               std::to_string(expectedHeight[f]) + ", " + names[f] + "Rows};\n";
    }
    out += "\n}  // namespace platform\n";
    FT_Done_FreeType(library);
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << out;
    file.close();
    return file ? 0 : 1;
}
