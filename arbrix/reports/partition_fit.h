#pragma once
// Exact lengths by named character set: for every set the data file gave
// (a NEXUS CHARSET or CHARPARTITION part, a group or block of the later
// dialect), its length on the current tree with CI and RI over its own
// characters, as the partition-CI studies of published matrices report
// them. Beside EXACT's whole-tree figures, on the screen and in its tables.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "arbrix/reports/data_tables.h"
#include "arbrix/reports/report_context.h"
#include "arbrix/reports/report_io.h"
#include "arbrix/tree/exact_length.h"

namespace arbrix {

struct PartFit {
    std::string partition;  // empty for a lone character set
    std::string name;
    int characters = 0;       // in the set
    int active = 0;           // of them active, which the figures count
    std::int64_t length = 0;  // exact steps
    std::int64_t weightedLength = 0;
    double minimum = 0;  // weight x m
    double bush = 0;     // weight x g
};

// One entry per character set, in the order the file gave them.
std::vector<PartFit> partitionFits(const core::DataMatrix& m, const ExactFit& exact);
std::optional<double> partCI(const PartFit& p);
std::optional<double> partRI(const PartFit& p);

// partition, part, characters, active, length, weighted_length, m, g, ci, ri.
Table partitionTable(const std::vector<PartFit>& parts);
// The screen's lines, one a set; "" when there are none.
std::string partitionLines(const std::vector<PartFit>& parts);

// EXACT's tables: the characters, and where the matrix has named sets the
// partitions too: in the same .json file, in a .csv file of their own
// beside it (NAME_partitions.csv). True when all were written.
bool writeExactTables(const ReportContext& rc, const ReportIo& io, const std::string& path,
                      const ExactFit& exact);

}  // namespace arbrix
