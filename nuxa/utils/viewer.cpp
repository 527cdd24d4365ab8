#include "nuxa/utils/viewer.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "nuxa/screen/screen_input.h"

namespace nuxa {

namespace {

constexpr int lineChunk = 79;  // a longer line goes on on the next row
constexpr int keyEsc = 27;
constexpr int scanPgUp = 73;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File open_file(const std::string& name) {
    return File(std::fopen(name.c_str(), "rb"), std::fclose);
}

// One row's worth: at most `limit` characters up to and with the line end,
// as the C library's line read gives it; false at the end of the file.
bool read_chunk(std::FILE* f, std::string& out, int limit) {
    out.clear();
    int c = 0;
    while (static_cast<int>(out.size()) < limit && (c = std::fgetc(f)) != EOF) {
        out.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    // A line that just fills the row does not leave its line end for an
    // empty row of its own.
    if (static_cast<int>(out.size()) == limit && out.back() != '\n') {
        c = std::fgetc(f);
        if (c != '\n' && c != EOF) std::ungetc(c, f);
    }
    return !out.empty();
}

// Cut at the first control character: the line end, a tab, a carriage return.
std::string_view shown(std::string_view chunk) {
    for (std::size_t i = 0; i < chunk.size(); ++i)
        if (static_cast<unsigned char>(chunk[i]) < 32) return chunk.substr(0, i);
    return chunk;
}

}  // namespace

bool view_file(TextScreen& s, const std::string& name) {
    File f = open_file(name);
    if (!f) return false;
    const ColourScheme& k = s.colours;
    std::vector<long> pageStarts{0};
    std::size_t page = 0;
    std::string chunk;
    for (;;) {
        // 23 lines between the title and the bottom row on the PC page; a
        // page of another height shows as many as fit between them.
        const int bottom = s.page.rows - 1, pageLines = s.page.rows - 2;
        put_field(s, "VIEW - FILE: " + name, 0, 0, k.hilight, s.page.columns, ' ');
        clear_row(s, bottom, k.text);
        put_text(s, "HIT ENTER TO CONTINUE, ESC TO EXIT, OR PgUp", bottom, 9, k.hilight);
        std::fseek(f.get(), pageStarts[page], SEEK_SET);
        int row = 1;
        bool atEnd = false;
        while (row <= pageLines) {
            if (!read_chunk(f.get(), chunk, lineChunk)) {
                atEnd = true;
                break;
            }
            put_field(s, shown(chunk), row++, 0, k.text, s.page.columns, ' ');
        }
        put_text(s, "Page " + std::to_string(page + 1) + ": ", bottom, 0, k.hilight);
        if (atEnd) {
            clear_row(s, row, k.text);
            put_text(s, " << EOF >> ", row++, 0, k.select);
        }
        for (; row <= pageLines; ++row) clear_row(s, row, k.text);
        if (!atEnd && page + 1 == pageStarts.size()) pageStarts.push_back(std::ftell(f.get()));

        const int key = read_key(s);
        if (key == noKey || key == keyEsc) return true;
        if (key == 0) {
            const int scan = read_key(s);
            if (scan == noKey) return true;
            if (scan == scanPgUp) {
                if (page > 0) --page;
                continue;
            }
        }
        if (atEnd) return true;
        ++page;
    }
}

std::string help_page_path(const std::string& helpDirectory, int page) {
    const std::string file = "nuxahelp." + std::to_string(page);
    return helpDirectory.empty() ? file : helpDirectory + "/" + file;
}

bool show_help(TextScreen& s, const std::string& helpDirectory, int page) {
    clear_screen(s);
    return view_file(s, help_page_path(helpDirectory, page));
}

bool show_lines(TextScreen& s, const std::string& name) {
    File f = open_file(name);
    if (!f) return false;
    std::string chunk;
    while (read_chunk(f.get(), chunk, 99)) {
        put_field(s, shown(chunk), 0, 0, s.colours.hilight, s.page.columns, ' ');
        set_cursor(s, 1, 0);
        std::string typed;
        if (!console_read_line(s, typed)) break;
    }
    return true;
}

std::string editor_data_directory(const std::string& nuxadir) {
    if (!nuxadir.empty()) return nuxadir;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (program.parent_path().parent_path() / "share" / "nuxa").string();
}

}  // namespace nuxa
