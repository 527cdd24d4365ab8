/*
 * Writes the trees, or the whole session, in forms other programs read. Both writers take their
 * trees from treesToWrite, which adds the tree on the screen if no kept tree matches it and labels
 * them all with support values. Both open the file through openDataFile, show NOT and return false
 * if that fails, and otherwise return what finishReportFile reports.
 */
#include "arbrix/reports/foreign_tree_file.h"

#include <algorithm>
#include <cctype>

#include "arbrix/reports/report_file.h"
#include "arbrix/tree/tree_formats.h"
#include "core/nexus_writer.h"

namespace arbrix {

ForeignTreeForm foreignTreeFormOf(std::string_view path) {
    // The ending runs from the last dot to the end of the path: "a.nex.nwk" is Newick, and
    // "runs.nwk/x" has the ending ".nwk/x", which matches nothing.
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
    // Equal roots make the two ranges the same length. The test goes by node number: parents must
    // agree for every node below the root, while the root's own entry is left out.
    return std::equal(a.parent.begin(), a.parent.begin() + a.root, b.parent.begin());
}

// The kept trees, then the tree on the screen when it is not among them,
// each with the support values of its groups (in comments too, for NEXUS).
std::vector<NamedTree> treesToWrite(const ReportContext& rc, bool comments) {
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
    // Done after the screen tree has been added, so that it gets its labels like the kept ones.
    for (NamedTree& nt : trees) nt.labels = supportFileLabels(rc.model.support, nt.tree, comments);
    return trees;
}

}  // namespace

bool writeForeignTreeFile(const ReportContext& rc, const ReportIo& io, const std::string& path,
                          ForeignTreeForm form) {
    const int ntax = rc.model.tree.ntax;
    const std::vector<NamedTree> trees = treesToWrite(rc, form == ForeignTreeForm::nexus);
    core::SafeFile file;
    if (!openDataFile(path, io, file)) {
        showNot(io, file, path);
        return false;
    }
    // Only the first ntax names are passed on, as many as the tree has terminals; taxonNames must
    // hold at least that many.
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

bool writeNexusSession(const ReportContext& rc, const ReportIo& io, const std::string& path) {
    core::SafeFile file;
    if (!openDataFile(path, io, file)) {
        showNot(io, file, path);
        return false;
    }
    showMessage(io, "SAVING FILE .... PLEASE WAIT");
    core::NexusWriteOptions options;
    options.savedFrom = "SAVED FROM ARBRIX SESSION USING FILE " + std::string(rc.dataFileName);
    file.write(
        core::nexusText(rc.matrix, nexusTrees(treesToWrite(rc, true), rc.matrix.ntax), options));
    // Leaving here on failure keeps the notice below for files that were really written.
    if (!finishReportFile(file, io)) return false;
    // The settings travel in the Hennig86 form's own part, which a NEXUS
    // file has not, and so do the commands of the data file arbrix keeps
    // without reading them.
    const bool settings = rc.tail.find('$') != std::string_view::npos;
    const bool commands = !rc.matrix.keptCommands.empty();
    if (settings || commands)
        showMessage(io, std::string("A NEXUS FILE DOES NOT HOLD ") +
                            (settings ? "ARBRIX'S SETTINGS" : "") +
                            (settings && commands ? ", " : "") +
                            (commands ? "THE LATER DIALECT'S OTHER COMMANDS" : "") +
                            ": SAVE A .tnt COPY TO KEEP THEM");
    return true;
}

}  // namespace arbrix
