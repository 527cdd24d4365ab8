#include "core/data_matrix.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace core {

// Counts beyond the program's limits are refused before anything is touched.
bool withinLimits(CellForm form, int ntax, int nchar) {
    if (ntax < 0 || nchar < 0) return false;
    if (form == CellForm::codes) return ntax <= editorMaxTaxa && nchar <= editorMaxCharacters;
    if (ntax > treeMaxTaxa || nchar > treeMaxCharacters) return false;
    const std::size_t rows = 2 * static_cast<std::size_t>(ntax) + 1;
    const std::size_t internalRows = static_cast<std::size_t>(ntax) + 1;
    const std::size_t columns = static_cast<std::size_t>(nchar) + 1;
    return columns * (rows * sizeof(StateSet) + internalRows * sizeof(AmbiguityCount)) <=
           treeMaxTableBytes;
}

namespace {

// The node-state table of a large matrix runs to hundreds of megabytes.
// Faulting it in page by page costs more than reading the whole data file,
// so the memory is marked for huge pages before it is first written. Only a
// hint: where the system has none, nothing changes.
template <typename T>
void sizeForLargeTable(TableVector<T>& v, std::size_t n) {
    v.reserve(n);
    constexpr std::size_t hugeThreshold = std::size_t{4} << 20;
    const std::size_t bytes = n * sizeof(T);
    if (bytes < hugeThreshold) return;
    constexpr std::uintptr_t page = 4096;
    const auto start = reinterpret_cast<std::uintptr_t>(v.data());
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t last = (start + bytes) & ~(page - 1);
    if (last > first) {
        (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}

// The node table sized for the counts, its cells left unwritten.
void sizeTreeForm(DataMatrix& m, int ntax, int nchar) {
    const std::size_t rows = 2 * static_cast<std::size_t>(ntax) + 1;
    const std::size_t internalRows = rows - static_cast<std::size_t>(ntax);
    const std::size_t columns = static_cast<std::size_t>(nchar) + 1;
    m.taxonCapacity = ntax;
    m.characterCapacity = nchar + 1;
    m.nodeStates.rows = static_cast<int>(rows);
    m.nodeStates.columns = static_cast<int>(columns);
    m.nodeStates.terminals = ntax;
    sizeForLargeTable(m.nodeStates.sets, rows * columns);
    sizeForLargeTable(m.nodeStates.ambiguity, internalRows * columns);
    m.nodeStates.sets.resize(rows * columns);
    m.nodeStates.ambiguity.resize(internalRows * columns);
}

// Terminal rows start missing until their cells are read; the rows above
// them too, until the tree is optimised. Filled a share of rows at a time
// by each thread, which also takes the first touch of their pages.
void fillTreeForm(DataMatrix& m, const TableWorkSplitter& split) {
    NodeStates& ns = m.nodeStates;
    const int rows = ns.rows;
    const int ntax = ns.terminals;
    const auto columns = static_cast<std::size_t>(ns.columns);
    const std::size_t cells = static_cast<std::size_t>(rows) * columns;
    const std::function<void(int, int)> fill = [&](int first, int last) {
        const auto from = static_cast<std::size_t>(first) * columns;
        const auto to = static_cast<std::size_t>(last) * columns;
        std::fill(ns.sets.begin() + static_cast<std::ptrdiff_t>(from),
                  ns.sets.begin() + static_cast<std::ptrdiff_t>(to), missingSet);
        const auto internalFrom = static_cast<std::size_t>(std::max(first, ntax) - ntax) * columns;
        const auto internalTo = static_cast<std::size_t>(std::max(last, ntax) - ntax) * columns;
        std::fill(ns.ambiguity.begin() + static_cast<std::ptrdiff_t>(internalFrom),
                  ns.ambiguity.begin() + static_cast<std::ptrdiff_t>(internalTo),
                  AmbiguityCount{0});
    };
    if (split)
        split(rows, 64, cells, fill);
    else
        fill(0, rows);
}

void sizeEditorForm(DataMatrix& m, int ntax, int nchar) {
    m.taxonCapacity = std::min(ntax + 20, editorMaxTaxa);
    m.characterCapacity = std::min(nchar + 50, editorMaxCharacters);
    m.codes.assign(m.taxonCapacity, std::string(m.characterCapacity, ' '));
}

}  // namespace

Error allocateMatrix(DataMatrix& m, CellForm form, int ntax, int nchar,
                     const TableWorkSplitter& split) {
    if (!withinLimits(form, ntax, nchar)) return Error::insufficientMemory;
    // The title stands before the counts in the file, and so may commands
    // the editor keeps: they outlive the resize.
    std::string title = std::move(m.title);
    std::vector<std::string> titleLines = std::move(m.titleLines);
    std::vector<DataMatrix::KeptCommand> kept = std::move(m.keptCommands);
    freeMatrix(m);
    m.title = std::move(title);
    m.titleLines = std::move(titleLines);
    m.keptCommands = std::move(kept);
    m.form = form;
    // Sizes read from a file drive these allocations: checked against the
    // limits above, and a failure of any of them is error 10 here.
    const Error e = runWithinMemory([&] {
        if (form == CellForm::stateSets)
            sizeTreeForm(m, ntax, nchar);
        else
            sizeEditorForm(m, ntax, nchar);
        m.taxonNames.assign(m.taxonCapacity, std::string());
        m.outgroup.assign(m.taxonCapacity, 0);
        m.taxonSelected.assign(m.taxonCapacity, 0);
        m.taxonDeactivated.assign(m.taxonCapacity, 0);
        m.characters.assign(m.characterCapacity, CharacterInfo{});
    });
    if (e != Error::none) {
        freeMatrix(m);
        m.form = form;
        return e;
    }
    if (form == CellForm::stateSets) fillTreeForm(m, split);
    m.ntax = ntax;
    m.nchar = nchar;
    return Error::none;
}

Error allocateWideSets(DataMatrix& m) {
    const std::size_t cells = static_cast<std::size_t>(m.ntax) * static_cast<std::size_t>(m.nchar);
    return runWithinMemory([&] { m.wideSets.assign(cells, wideMissingSet); });
}

void freeMatrix(DataMatrix& m) {
    const CellForm form = m.form;
    m = DataMatrix{};
    m.form = form;
}

void setTaxonName(DataMatrix& m, int taxon, std::string_view name) {
    if (name.size() > maxNameLength) name = name.substr(0, maxNameLength);
    m.taxonNames[taxon] = std::string(name);
    m.longestNameLength = std::max(m.longestNameLength, static_cast<int>(name.size()));
}

int findOrAddCharacterSet(DataMatrix& m, std::string_view partition, std::string_view name) {
    for (std::size_t k = 0; k < m.characterSets.size(); ++k)
        if (m.characterSets[k].partition == partition && m.characterSets[k].name == name)
            return static_cast<int>(k);
    if (m.characterSets.size() >= maxCharacterSets) return -1;
    m.characterSets.push_back({std::string(name), std::string(partition)});
    return static_cast<int>(m.characterSets.size() - 1);
}

void addToCharacterSet(DataMatrix& m, int c, int k) {
    std::vector<std::uint16_t>& sets = m.characters[static_cast<std::size_t>(c)].sets;
    const auto value = static_cast<std::uint16_t>(k);
    const auto at = std::lower_bound(sets.begin(), sets.end(), value);
    if (at == sets.end() || *at != value) sets.insert(at, value);
}

bool inCharacterSet(const DataMatrix& m, int c, int k) {
    const std::vector<std::uint16_t>& sets = m.characters[static_cast<std::size_t>(c)].sets;
    return std::binary_search(sets.begin(), sets.end(), static_cast<std::uint16_t>(k));
}

const std::string& wholeTaxonName(const DataMatrix& m, int taxon) {
    const std::string& name = m.taxonNames[static_cast<std::size_t>(taxon)];
    for (const auto& [cut, whole] : m.longTaxonNames)
        if (cut == name) return whole;
    return name;
}

void setStateCell(DataMatrix& m, int taxon, int c, StateSet s) {
    m.nodeStates.at(taxon, c) = s;
}

std::string codesReading(const DataMatrix& m) {
    int nonadditive = 0;
    for (int c = 0; c < m.nchar; ++c) nonadditive += m.characters[c].nonadditive != 0;
    const int additive = m.nchar - nonadditive;
    // The rules are the first word of the label the reader left.
    std::string text = m.readingRules.substr(0, m.readingRules.find(' '));
    auto add = [&text](std::string_view word, int count) {
        if (count == 0) return;
        if (!text.empty()) text += ' ';
        text += word;
        text += ' ';
        text += std::to_string(count);
    };
    add("ADD", additive);
    add("NONADD", nonadditive);
    return text;
}

}  // namespace core
