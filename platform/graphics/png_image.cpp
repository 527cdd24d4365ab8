/*
 * Turns the visual page into ARGB pixels or a palette PNG, and reads PNG files back into indices
 * and colours. Both conversions send stored indices through paletteEntryOf and argbOf, so window
 * and screenshot agree. A screenshot goes to a temporary file that takes the target's name only
 * after every write step succeeded. libpng reports errors by jumping back to the setjmp point,
 * where the writer and the reader each release their structures and return false.
 */
#include "platform/graphics/png_image.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

// A temporary name in the target's own folder, so that the rename is atomic.
std::string temporaryBeside(const std::string& path, FILE*& file) {
    // "shots/a.png" gives the pattern "shots/.a.png.XXXXXX", and a bare "a.png" gives
    // "./.a.png.XXXXXX".
    std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    std::string pattern = (folder.empty() ? std::string(".") : folder.string()) + "/." +
                          target.filename().string() + ".XXXXXX";
    // mkstemp replaces the X's in place, so it needs a writable buffer ending in a zero byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        file = nullptr;
        return {};
    }
    // mkstemp creates the file for its owner only; this makes the finished screenshot readable by
    // others.
    fchmod(fd, 0644);
    file = fdopen(fd, "wb");
    if (file == nullptr) ::close(fd);
    return std::string(name.data());
}

bool writePaletteRows(FILE* file, int width, int height, const png_color* colours, int count,
                      const std::vector<std::uint8_t>& indices) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    // An error in any libpng call below lands here a second time with a nonzero value. The file
    // stays open, as the caller closes it.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, count);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // At 8 bits per index a row is exactly `width` bytes, so rows follow one another without
        // padding.
        png_write_row(png, indices.data() + static_cast<std::size_t>(y) * width);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void visualPageArgb(const Graphics& g, std::vector<std::uint32_t>& out) {
    const VideoConfig& c = g.config;
    // Opaque black is what remains when graphics is off or the visual page does not exist.
    out.assign(static_cast<std::size_t>(c.pixelWidth) * c.pixelHeight, 0xFF000000u);
    if (!g.graphicsOn || g.visualPage >= static_cast<int>(g.pages.size())) return;
    std::uint32_t colours[16];
    // All 16 slots are filled even in modes with fewer colours, so the masked lookup below never
    // meets an unset one.
    for (int i = 0; i < 16; ++i) colours[i] = argbOf(g.palette[paletteEntryOf(c, i)]);
    const auto& page = g.pages[g.visualPage];
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = colours[page[i] & 15];
}

bool writeScreenshot(const Graphics& g, const std::string& path) {
    const VideoConfig& c = g.config;
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(c.pixelWidth) * c.pixelHeight, 0);
    if (g.graphicsOn && g.visualPage < static_cast<int>(g.pages.size())) {
        indices = g.pages[g.visualPage];
    }
    png_color colours[16];
    // The PNG palette holds only the mode's own colours. In a four-colour mode index 1 takes
    // palette entry 11, which by default is 21, 63, 63 and becomes 0x55FFFF.
    const int count = c.colours;
    for (int i = 0; i < count; ++i) {
        std::uint32_t argb = argbOf(g.palette[paletteEntryOf(c, i)]);
        colours[i] = {static_cast<png_byte>(argb >> 16), static_cast<png_byte>(argb >> 8),
                      static_cast<png_byte>(argb)};
    }
    FILE* file = nullptr;
    std::string temporary = temporaryBeside(path, file);
    if (file == nullptr) return false;
    bool ok = writePaletteRows(file, c.pixelWidth, c.pixelHeight, colours, count, indices);
    // Each call stands before `&& ok` so that it still runs after an earlier failure; the file has
    // to be closed either way.
    ok = std::fflush(file) == 0 && ok;
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    ok = fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

bool readPng(const std::string& path, PngImage& image) {
    image = PngImage{};
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    // Kept outside the jump so that a failed read frees them.
    std::vector<std::uint8_t> rows;
    std::vector<png_bytep> pointers;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        image = PngImage{};
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    const bool paletted = colourType == PNG_COLOR_TYPE_PALETTE;
    // Bounds the memory reserved below. png_error does not return: it jumps to the setjmp branch
    // above, which cleans up.
    if (width == 0 || height == 0 || width > 16384 || height > 16384) png_error(png, "size");
    png_colorp plte = nullptr;
    int plteCount = 0;
    if (paletted) {
        png_get_PLTE(png, info, &plte, &plteCount);
        png_set_packing(png);  // one byte per index whatever the bit depth
    } else {
        // Together these turn grey, 16-bit and transparent images into plain 8-bit red, green and
        // blue, the 3 bytes per pixel that the copying loop steps by.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_gray_to_rgb(png);
    }
    // Must follow the transformations, since the row size asked for next depends on them.
    png_read_update_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    rows.resize(rowBytes * height);
    pointers.resize(height);
    // The pointers lead into `rows`, so it must not be resized after this.
    for (png_uint_32 y = 0; y < height; ++y) pointers[y] = rows.data() + y * rowBytes;
    png_read_image(png, pointers.data());
    png_read_end(png, nullptr);

    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    const std::size_t count = static_cast<std::size_t>(width) * height;
    image.rgb.resize(count);
    if (paletted) {
        image.indices.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            std::uint8_t index = rows[(i / width) * rowBytes + i % width];
            image.indices[i] = index;
            // An index beyond the file's palette keeps the 0 (black) that resize gave it.
            if (index < plteCount) {
                image.rgb[i] = (static_cast<std::uint32_t>(plte[index].red) << 16) |
                               (static_cast<std::uint32_t>(plte[index].green) << 8) |
                               plte[index].blue;
            }
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* p = &rows[(i / width) * rowBytes + (i % width) * 3];
            image.rgb[i] = (static_cast<std::uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
        }
    }
    // `plte` points into memory owned by `info`, so this comes after the colours are copied.
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

}  // namespace platform
