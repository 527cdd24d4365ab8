#pragma once
// A data file read without a program around it: the matrix as the tree
// program holds it and the file's trees as tokens, whatever the file's form
// (Hennig86, the later dialect, NEXUS). For tools that take a published
// matrix and its trees, such as a tree search.

#include <string>
#include <vector>

#include "core/data_matrix.h"
#include "core/newick_trees.h"
#include "core/reader/reader.h"

namespace core {

struct MatrixFile {
    DataMatrix matrix;                 // the tree program's form: StateSet cells
    std::vector<ParsedTree> trees;     // the file's trees, in order (missingTaxa left empty)
    int returnCode = 0;                // the reader's, 0 when read; 9 when no matrix
    std::string message;               // the error and the line where it happened
    std::vector<std::string> notices;  // what the reader said that stops nothing
};

// Reads the file; settings blocks and command text in it are not run.
// `nonadditive` as the programs' --nonadditive and --additive options.
MatrixFile readMatrixFile(const std::string& path, ReadChoice nonadditive = ReadChoice::byName);

}  // namespace core
