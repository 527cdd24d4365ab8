#pragma once
// Reports as tables other programs read: CSV (a header row, then one row a
// record) or JSON (an array of objects), chosen by the file name's ending.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace arbrix {

enum class TableFormat { none, csv, json };

// .csv or .json at the end of the name, case ignored; none otherwise.
TableFormat tableFormatOf(std::string_view path);

// One cell: a number, a text, or nothing (an index that has no value).
struct TableCell {
    enum class Kind { number, text, empty } kind = Kind::empty;
    std::string value;
};
TableCell numberCell(long long n);
TableCell realCell(double x);  // three decimals
TableCell textCell(std::string_view text);
TableCell emptyCell();

struct Table {
    std::vector<std::string> columns;
    std::vector<std::vector<TableCell>> rows;
};

// CSV: fields holding a comma, a quote or a line end are quoted, quotes
// doubled; an empty cell is an empty field. JSON: {"rows": [ {...}, ... ]}
// under the table's name, texts escaped, an empty cell null.
std::string tableText(const Table& t, TableFormat format, std::string_view name);
// Several tables in one JSON object, each under its name, in order.
std::string jsonTables(const std::vector<std::pair<std::string, const Table*>>& tables);

}  // namespace arbrix
