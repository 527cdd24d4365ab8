/*
 * Adds up the per-character counts of an ExactFit for each character set and gives the sums out as
 * CI and RI, table rows, screen lines or files. partitionFits makes the PartFit list that the
 * table and the screen lines are built from, and both take their ratios from partCI and partRI.
 * writeExactTables runs the whole chain for a path. The ExactFit must already be computed for the
 * same matrix, since its arrays are read by character number.
 */
#include "arbrix/reports/partition_fit.h"

#include <cstdio>

#include "arbrix/reports/analysis_reports.h"
#include "arbrix/reports/report_file.h"
#include "arbrix/reports/report_text.h"

namespace arbrix {

// The result runs parallel to m.characterSets, and the numbers in a character's `sets` index both.
// A character in several sets counts in full in each, so the parts need not add up to the whole
// tree.
std::vector<PartFit> partitionFits(const core::DataMatrix& m, const ExactFit& exact) {
    std::vector<PartFit> parts(m.characterSets.size());
    for (std::size_t k = 0; k < parts.size(); ++k) {
        parts[k].partition = m.characterSets[k].partition;
        parts[k].name = m.characterSets[k].name;
    }
    for (int c = 0; c < m.nchar; ++c) {
        const core::CharacterInfo& info = m.characters[static_cast<std::size_t>(c)];
        const auto i = static_cast<std::size_t>(c);
        for (const std::uint16_t k : info.sets) {
            if (k >= parts.size()) continue;
            PartFit& p = parts[k];
            ++p.characters;
            // A deactivated character still counts in `characters`, but adds nothing to the
            // lengths or bounds.
            if (info.deactivated) continue;
            ++p.active;
            p.length += exact.steps[i];
            // Widened before the multiplication, so that the product is formed in 64 bits.
            p.weightedLength += static_cast<std::int64_t>(info.weight) * exact.steps[i];
            p.minimum += static_cast<double>(info.weight) * exact.minimumSteps[i];
            p.bush += static_cast<double>(info.weight) * exact.bushSteps[i];
        }
    }
    return parts;
}

// No value when the weighted length is 0, as in a set without active characters, where the
// division would be by zero. A minimum of 2 over a length of 4 gives 0.5.
std::optional<double> partCI(const PartFit& p) {
    if (p.weightedLength == 0) return std::nullopt;
    return p.minimum / static_cast<double>(p.weightedLength);
}

// No value when bush and minimum are equal, which would make the divisor zero. With minimum 4,
// bush 8 and length 6 it is (8 - 6) / (8 - 4) = 0.5.
std::optional<double> partRI(const PartFit& p) {
    if (p.bush == p.minimum) return std::nullopt;
    return (p.bush - static_cast<double>(p.weightedLength)) / (p.bush - p.minimum);
}

Table partitionTable(const std::vector<PartFit>& parts) {
    Table t;
    t.columns = {"partition",       "part", "characters", "active", "length",
                 "weighted_length", "m",    "g",          "ci",     "ri"};
    for (const PartFit& p : parts) {
        const auto ci = partCI(p);
        const auto ri = partRI(p);
        // The cells must stand in the order of `columns`. A ratio without a value becomes an empty
        // cell, not a zero.
        t.rows.push_back({textCell(p.partition), textCell(p.name), numberCell(p.characters),
                          numberCell(p.active), numberCell(p.length), numberCell(p.weightedLength),
                          numberCell(static_cast<long long>(p.minimum)),
                          numberCell(static_cast<long long>(p.bush)),
                          ci ? realCell(*ci) : emptyCell(), ri ? realCell(*ri) : emptyCell()});
    }
    return t;
}

std::string partitionLines(const std::vector<PartFit>& parts) {
    if (parts.empty()) return {};
    std::string text = "\nBY CHARACTER SET (EXACT COUNT):\n";
    for (const PartFit& p : parts) {
        const std::string name = p.partition.empty() ? p.name : p.partition + " " + p.name;
        char line[160];
        // The name is padded or cut to 24 bytes, which keeps the columns in line and the text
        // within the buffer.
        std::snprintf(line, sizeof line, "  %-24.24s %4d CHARS  L=%lld  Lw=%lld  CI=%s  RI=%s\n",
                      name.c_str(), p.characters, static_cast<long long>(p.length),
                      static_cast<long long>(p.weightedLength),
                      decimalsOrDash(partCI(p), 3).c_str(), decimalsOrDash(partRI(p), 3).c_str());
        text += line;
    }
    return text;
}

bool writeExactTables(const ReportContext& rc, const ReportIo& io, const std::string& path,
                      const ExactFit& exact) {
    const Table characters = characterTable(rc, exact);
    const std::vector<PartFit> parts = partitionFits(rc.matrix, exact);
    if (parts.empty()) return writeTable(io, path, characters, "characters");
    const Table partitions = partitionTable(parts);
    if (tableFormatOf(path) == TableFormat::json) {
        core::SafeFile file;
        if (!openReportFile(path, io, file)) {
            showNot(io, file, path);
            return false;
        }
        file.write(jsonTables({
            {"characters", &characters},
            {"partitions", &partitions}
        }));
        return finishReportFile(file, io);
    }
    // A CSV file holds one table: the partitions go beside it.
    std::string beside =
        path.substr(0, path.size() - 4) + "_partitions" + path.substr(path.size() - 4);
    // The last four characters of the path are taken as its ending, so t.csv gives
    // t_partitions.csv. Each file is opened and committed by itself: if the second is declined or
    // fails, the first stays written and the result is still false.
    if (!writeTable(io, path, characters, "characters")) return false;
    if (!writeTable(io, beside, partitions, "partitions")) return false;
    showMessage(io, "WRITTEN: " + path + " AND " + beside);
    return true;
}

}  // namespace arbrix
