/*
 * Settles, before a save, what to do with data that the Hennig86 form cannot hold. The cells and
 * commands that do not fit are counted first; if the name does not fall under those rules or
 * nothing is counted, the default answer goes back without a question. Otherwise the user's choice
 * changes the target name, asks for Hennig86 forms or stops the write, so the caller must use
 * target as it stands after the call.
 */
#include "arbrix/reports/hennig86_save.h"

#include <bit>

namespace arbrix {

core::Hennig86Misfits hennig86CellMisfits(const core::DataMatrix& m, const std::vector<int>& rows) {
    core::Hennig86Misfits misfits;
    for (const int node : rows) {
        const core::StateSet* row = m.nodeStates.row(node);
        // A terminal's states above 15 stand only in the wide sets.
        const bool wide = m.wideStates && node < m.ntax;
        for (int c = 0; c < m.nchar; ++c) {
            // Missing cells of the narrow rows are turned into the wide missing set, so that one
            // test below skips both sorts.
            const std::uint32_t set = wide                      ? core::wideCell(m, node, c)
                                      : core::isMissing(row[c]) ? core::wideMissingSet
                                                                : row[c];
            if (set == core::wideMissingSet) continue;
            // Several states count as polymorphic only in a terminal. Otherwise the lowest state
            // decides: a set with bit 17 alone gives 17. A cell is counted once at most.
            if (node < m.ntax && std::popcount(set) > 1)
                ++misfits.polymorphicCells;
            else if (std::countr_zero(set) >= core::maxStates)
                ++misfits.highStateCells;
        }
    }
    return misfits;
}

Hennig86Save settleHennig86Save(const core::DataMatrix& m, const std::vector<int>& rows,
                                bool withCommands, std::string& target, const ReportIo& io) {
    Hennig86Save save;
    if (!core::readByHennig86Rules(target)) return save;
    save.misfits = hennig86CellMisfits(m, rows);
    core::addCommandMisfits(m, withCommands, save.misfits);
    // Must follow addCommandMisfits, which could set the flag again; without commands in the save
    // it is no reason to ask.
    if (!withCommands) save.misfits.characterSets = false;
    if (!save.misfits.any()) return save;
    // On a text window of its own, as a report's page: the explanation runs
    // over several lines, and the message row would show only the last.
    clearText(io);
    print(io, core::hennig86Explanation(target, save.misfits, treeHennig86Forms) + "\n" +
                  core::dialectQuestion(target) + " ");
    const std::string answer = readLine(io);
    const std::size_t first = answer.find_first_not_of(" \t");
    // Leading blanks are skipped, and an empty or blank answer is passed on as 0.
    switch (core::hennig86Choice(first == std::string::npos ? 0 : answer[first])) {
        case core::Hennig86Choice::dialectName:
            target = core::dialectFileName(target);
            break;
        case core::Hennig86Choice::hennig86Forms:
            save.forms = true;
            break;
        case core::Hennig86Choice::nothing:
            save.write = false;
            break;
    }
    return save;
}

}  // namespace arbrix
