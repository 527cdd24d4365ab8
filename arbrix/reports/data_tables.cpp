/*
 * Turns a table of typed cells into CSV or JSON text. A cell holds its value already formatted as
 * a string, and its kind decides whether JSON writes it bare, quoted or as null; CSV needs the
 * kind only to spot an empty cell. tableText builds CSV itself and hands any other format to
 * jsonTables as a list of one table. No file is opened here: the caller gets the whole text back.
 */
#include "arbrix/reports/data_tables.h"

#include <cctype>
#include <cstdio>

namespace arbrix {

TableFormat tableFormatOf(std::string_view path) {
    auto endsWith = [path](std::string_view ending) {
        if (path.size() < ending.size()) return false;
        const std::string_view tail = path.substr(path.size() - ending.size());
        // Only the path's characters are lowered, so the endings passed in must be in lower case:
        // "A.CSV" matches ".csv".
        for (std::size_t i = 0; i < ending.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(tail[i])) != ending[i]) return false;
        return true;
    };
    if (endsWith(".csv")) return TableFormat::csv;
    if (endsWith(".json")) return TableFormat::json;
    return TableFormat::none;
}

TableCell numberCell(long long n) {
    return {TableCell::Kind::number, std::to_string(n)};
}

TableCell realCell(double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", x);
    return {TableCell::Kind::number, text};
}

TableCell textCell(std::string_view text) {
    return {TableCell::Kind::text, std::string(text)};
}

TableCell emptyCell() {
    return {};
}

namespace {

std::string csvField(const TableCell& c) {
    if (c.kind == TableCell::Kind::empty) return {};
    if (c.value.find_first_of(",\"\r\n") == std::string::npos) return c.value;
    std::string out = "\"";
    for (const char ch : c.value) {
        // The extra quote goes in before the character itself, so a"b becomes "a""b".
        if (ch == '"') out += '"';
        out += ch;
    }
    return out + "\"";
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test below
        // 0x20; the unsigned copy keeps UTF-8 bytes out of the escapes.
        const auto u = static_cast<unsigned char>(ch);
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20) {
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04x", u);
                    out += esc;
                } else {
                    out += ch;  // UTF-8 passes as it is
                }
        }
    }
    return out + "\"";
}

std::string jsonValue(const TableCell& c) {
    switch (c.kind) {
        case TableCell::Kind::number:
            return c.value;
        case TableCell::Kind::text:
            return jsonString(c.value);
        case TableCell::Kind::empty:
            break;
    }
    return "null";
}

}  // namespace

std::string tableText(const Table& t, TableFormat format, std::string_view name) {
    std::string out;
    if (format == TableFormat::csv) {
        for (std::size_t i = 0; i < t.columns.size(); ++i) {
            if (i > 0) out += ',';
            out += csvField(textCell(t.columns[i]));
        }
        out += '\n';
        for (const auto& row : t.rows) {
            for (std::size_t i = 0; i < row.size(); ++i) {
                if (i > 0) out += ',';
                out += csvField(row[i]);
            }
            out += '\n';
        }
        return out;
    }
    return jsonTables({
        {std::string(name), &t}
    });
}

// The list holds addresses, not copies, and each is dereferenced without a test: the tables must
// outlive the call and no pointer may be null.
std::string jsonTables(const std::vector<std::pair<std::string, const Table*>>& tables) {
    std::string out = "{";
    for (std::size_t k = 0; k < tables.size(); ++k) {
        const Table& t = *tables[k].second;
        out += (k == 0 ? "" : ",\n") + jsonString(tables[k].first) + ": [";
        for (std::size_t r = 0; r < t.rows.size(); ++r) {
            out += r == 0 ? "\n  {" : ",\n  {";
            // The shorter of header and row sets the length: a row of two cells under three
            // columns gives an object with two keys, whereas CSV writes each row at its own
            // length.
            for (std::size_t i = 0; i < t.columns.size() && i < t.rows[r].size(); ++i) {
                if (i > 0) out += ", ";
                out += jsonString(t.columns[i]) + ": " + jsonValue(t.rows[r][i]);
            }
            out += "}";
        }
        out += t.rows.empty() ? "]" : "\n]";
    }
    return out + "}\n";
}

}  // namespace arbrix
