#pragma once
// Tokens of one tread tree, in order: these two, or a taxon number >= 0. The
// reader hands its trees on in them and the tree store builds from them;
// Newick and NEXUS trees are read into them and written from them.

namespace core {

constexpr int openGroupToken = -1;
constexpr int closeGroupToken = -2;

}  // namespace core
