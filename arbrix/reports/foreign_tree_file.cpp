#include "arbrix/reports/foreign_tree_file.h"

#include <algorithm>
#include <cctype>

#include "arbrix/reports/report_file.h"
#include "arbrix/tree/tree_formats.h"

namespace arbrix {

ForeignTreeForm foreignTreeFormOf(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return ForeignTreeForm::none;
    std::string ending(path.substr(dot));
    for (char& ch : ending) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ending == ".nwk" || ending == ".newick") return ForeignTreeForm::newick;
    if (ending == ".nex" || ending == ".nexus") return ForeignTreeForm::nexus;
    return ForeignTreeForm::none;
}

namespace {

bool sameShape(const Tree& a, const Tree& b) {
    if (a.root != b.root) return false;
    return std::equal(a.parent.begin(), a.parent.begin() + a.root, b.parent.begin());
}

}  // namespace

bool writeForeignTreeFile(const ReportContext& rc, const ReportIo& io, const std::string& path,
                          ForeignTreeForm form) {
    const int ntax = rc.model.tree.ntax;
    std::vector<NamedTree> trees;
    bool screenKept = false;
    for (int i = 0; i < rc.model.store.count; ++i) {
        const StoredTree& entry = rc.model.store.entries[i];
        NamedTree nt{entry.name, storedTreeAsTree(entry, ntax)};
        if (sameShape(nt.tree, rc.model.tree)) screenKept = true;
        trees.push_back(std::move(nt));
    }
    if (!screenKept) trees.push_back({"on_screen", rc.model.tree});
    // Support values go with every tree that holds their groups.
    for (NamedTree& nt : trees)
        nt.labels = supportFileLabels(rc.model.support, nt.tree, form == ForeignTreeForm::nexus);
    core::SafeFile file;
    if (!openReportFile(path, io, file)) {
        showNot(io);
        return false;
    }
    std::vector<std::string> names(rc.matrix.taxonNames.begin(),
                                   rc.matrix.taxonNames.begin() + ntax);
    if (form == ForeignTreeForm::nexus) {
        file.write(nexusFile(trees, ntax, names));
    } else {
        for (const NamedTree& nt : trees) {
            file.write(newickTree(nt.tree, names, &nt.labels));
            file.write("\n");
        }
    }
    return finishReportFile(file, io);
}

}  // namespace arbrix
