/*
 * Writes trees as Newick text and wraps them into a NEXUS file, and turns a stored parent array
 * back into a full tree. Inside the trees block taxa appear as numbers from 1, which the names
 * passed alongside resolve. The writers follow the child lists, so those must be current.
 */
#include "arbrix/tree/tree_formats.h"

#include <algorithm>

#include "core/nexus_writer.h"

namespace arbrix {

std::string newickTree(const Tree& t, const std::vector<std::string>& taxonNames,
                       const NodeLabels* labels) {
    // A vector shorter than the node number yields an empty view, so labels may cover just some of
    // the nodes.
    auto entry = [](const std::vector<std::string>& v, int node) -> std::string_view {
        return node < static_cast<int>(v.size()) ? std::string_view(v[node]) : std::string_view();
    };
    std::string out;
    // Depth first without recursion: a comb of thousands of taxa is as deep
    // as it is wide.
    struct Frame {
        int node;
        int next;
    };
    std::vector<Frame> stack{
        {t.root, 0}
    };
    while (!stack.empty()) {
        // A node comes to the top once per child and once more to be closed. The reference dies
        // when push_back grows the stack, so f.next is advanced before the push and f is not used
        // after it.
        Frame& f = stack.back();
        const int node = f.node;
        if (isTerminal(t, node)) {
            out += newickLabel(node < static_cast<int>(taxonNames.size()) ? taxonNames[node]
                                                                          : std::to_string(node));
            stack.pop_back();
            continue;
        }
        if (f.next == 0) out += '(';
        if (f.next == t.childCount[node]) {
            out += ')';
            if (labels != nullptr) {
                if (const std::string_view label = entry(labels->label, node); !label.empty())
                    out += newickLabel(label);
                if (const std::string_view comment = entry(labels->comment, node); !comment.empty())
                    out += "[" + std::string(comment) + "]";
            }
            stack.pop_back();
            continue;
        }
        if (f.next > 0) out += ',';
        const int child = childAt(t, node, f.next++);
        stack.push_back({child, 0});
    }
    return out + ";";
}

Tree storedTreeAsTree(const StoredTree& entry, int ntax) {
    Tree t;
    if (allocateTree(t, ntax) != core::Error::none) return t;
    // The entry holds 2 * ntax - 1 parents followed by the root. With another size the tree is
    // returned as allocated.
    if (static_cast<int>(entry.parent.size()) != 2 * ntax) return t;
    std::copy(entry.parent.begin(), entry.parent.end() - 1, t.parent.begin());
    t.root = entry.parent.back();
    t.parent[t.root] = t.root + 1;
    rebuildChildren(t);
    return t;
}

std::string nexusFile(const std::vector<NamedTree>& trees, int ntax,
                      const std::vector<std::string>& taxonNames) {
    // Needs at least ntax names. Both blocks get the same cut list, so number k + 1 means
    // names[k].
    const std::vector<std::string> names(taxonNames.begin(), taxonNames.begin() + ntax);
    return "#NEXUS\n\n" + core::nexusTaxaBlock(names) +
           core::nexusTreesBlock(nexusTrees(trees, ntax), names);
}

std::vector<core::NexusTree> nexusTrees(const std::vector<NamedTree>& trees, int ntax) {
    std::vector<std::string> numbers;
    for (int k = 0; k < ntax; ++k) numbers.push_back(std::to_string(k + 1));
    std::vector<core::NexusTree> out;
    for (const NamedTree& nt : trees)
        out.push_back({nt.name, newickTree(nt.tree, numbers, &nt.labels)});
    return out;
}

}  // namespace arbrix
