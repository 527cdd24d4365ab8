#include "arbrix/reports/tree_text.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "arbrix/reports/report_file.h"
#include "arbrix/reports/report_text.h"

namespace arbrix {

namespace {

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// The groups of a tree as one text, the same for the same groups: every
// node's children ordered by the lowest taxon below them.
std::string groupsText(const Tree& t) {
    const int nodes = t.root + 1;
    std::vector<int> lowest(at(nodes));
    for (int node = 0; node < nodes; ++node) lowest[at(node)] = node < t.ntax ? node : t.ntax;
    // Children are numbered below their parents, so one ascending sweep
    // carries each lowest taxon up to every node above it.
    for (int node = 0; node < t.root; ++node) {
        const int p = t.parent[at(node)];
        lowest[at(p)] = std::min(lowest[at(p)], lowest[at(node)]);
    }
    std::string out;
    std::vector<std::pair<int, std::vector<int>>> stack;
    const auto children = [&](int node) {
        std::vector<int> list(at(t.childCount[at(node)]));
        for (int i = 0; i < t.childCount[at(node)]; ++i) list[at(i)] = childAt(t, node, i);
        std::sort(list.begin(), list.end(),
                  [&](int a, int b) { return lowest[at(a)] < lowest[at(b)]; });
        return list;
    };
    out += '(';
    stack.emplace_back(0, children(t.root));
    while (!stack.empty()) {
        auto& [next, list] = stack.back();
        if (next == static_cast<int>(list.size())) {
            out += ')';
            stack.pop_back();
            continue;
        }
        const int child = list[at(next++)];
        if (isTerminal(t, child)) {
            appendf(out, "%d ", child);
        } else {
            out += '(';
            stack.emplace_back(0, children(child));
        }
    }
    return out;
}

}  // namespace

void writeTreeText(const Tree& t, std::string& out) {
    out += '(';
    int written = 0;
    bool lastWasTaxon = false;
    // A walk with an explicit stack of (node, next child), so that no depth
    // of tree can exhaust the call stack.
    std::vector<std::pair<int, int>> stack;
    stack.emplace_back(t.root, 0);
    while (!stack.empty() && written < t.ntax) {
        auto& [node, next] = stack.back();
        if (next == t.childCount[at(node)]) {
            out += ')';
            lastWasTaxon = false;
            stack.pop_back();
            continue;
        }
        const int child = childAt(t, node, next++);
        if (isTerminal(t, child)) {
            if (lastWasTaxon) out += ' ';
            appendf(out, "%d", child);
            lastWasTaxon = true;
            ++written;
        } else {
            out += '(';
            lastWasTaxon = false;
            stack.emplace_back(child, 0);
        }
    }
}

bool sameGroups(const Tree& a, const Tree& b) {
    return a.ntax == b.ntax && groupsText(a) == groupsText(b);
}

bool writeTreadSection(const ReportContext& rc, const ReportIo& io, std::string& out) {
    TreeStore& store = rc.model.store;
    const Tree& screen = rc.model.tree;
    const bool screenTree = screen.ntax > 0 && !screen.childCount.empty();
    if (store.count == 0 && !screenTree) return false;
    // Kept trees are written from a copy, so the tree on the screen, with
    // its child order, its assignment and its picks, is never touched.
    Tree kept = screen;
    const int current = store.current;
    bool screenIsKept = false;
    const std::string screenGroups = screenTree ? groupsText(screen) : std::string();
    std::string name = store.count > 0 ? store.entries.front().name : std::string();
    appendf(out, "tread '%s' ", quotedText(name).c_str());
    for (int i = 0; i < store.count; ++i) {
        if (!recallTree(store, kept, i)) continue;
        computeLeafCounts(kept);
        if (io.arrangeChildren) io.arrangeChildren(kept);
        if (i > 0) out += " *\n";
        writeTreeText(kept, out);
        if (screenTree && !screenIsKept) screenIsKept = groupsText(kept) == screenGroups;
    }
    store.current = current;
    if (screenTree && !screenIsKept) {
        if (store.count > 0) out += " *\n";
        writeTreeText(screen, out);
    }
    out += ";\n";
    return true;
}

bool writeTreeFile(const ReportContext& rc, const ReportIo& io, const std::string& path) {
    if (rc.model.store.count == 0 && rc.model.tree.ntax == 0) {
        showMessage(io, "FAIL: NO TREES IN FILE");
        bell(io);
        return false;
    }
    if (path.empty()) {
        showMessage(io, "FAIL: TSAVE NEED NAME");
        bell(io);
        return false;
    }
    core::SafeFile file;
    if (!openDataFile(path, io, file)) {
        showNot(io, file, path);
        return false;
    }
    std::string text;
    writeTreadSection(rc, io, text);
    file.write(text);
    return finishReportFile(file, io);
}

}  // namespace arbrix
