#include "arbrix/reports/tree_text.h"

#include <utility>
#include <vector>

#include "arbrix/reports/report_file.h"
#include "arbrix/reports/report_text.h"

namespace arbrix {

void writeTreeText(const ReportContext& rc, const ReportIo& io, int index, std::string& out) {
    if (recallTree(rc.model.store, rc.model.tree, index)) {
        if (io.treeRecalled) {
            io.treeRecalled();
        } else {
            relayout(rc.model, rc.matrix);
        }
    }
    const Tree& t = rc.model.tree;
    out += '(';
    int written = 0;
    bool lastWasTaxon = false;
    // A walk with an explicit stack of (node, next child), so that no depth
    // of tree can exhaust the call stack.
    std::vector<std::pair<int, int>> stack;
    stack.emplace_back(t.root, 0);
    while (!stack.empty() && written < t.ntax) {
        auto& [node, next] = stack.back();
        if (next == t.childCount[static_cast<std::size_t>(node)]) {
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

void writeTreadSection(const ReportContext& rc, const ReportIo& io, std::string& out) {
    appendf(out, "tread '%s' ", quotedText(rc.model.store.entries.front().name).c_str());
    for (int i = 0; i < rc.model.store.count; ++i) {
        if (i > 0) out += " *\n";
        writeTreeText(rc, io, i, out);
    }
    out += ";\n";
}

bool writeTreeFile(const ReportContext& rc, const ReportIo& io, const std::string& path) {
    if (rc.model.store.count == 0) {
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
    if (!openReportFile(path, io, file)) {
        showNot(io);
        return false;
    }
    std::string text;
    writeTreadSection(rc, io, text);
    file.write(text);
    return finishReportFile(file, io);
}

}  // namespace arbrix
