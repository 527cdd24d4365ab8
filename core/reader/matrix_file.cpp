/*
 * Runs the reader as the tree program, with hooks that gather trees and notices in the result,
 * then settles its return code and message.
 */
#include "core/reader/matrix_file.h"

namespace core {

MatrixFile readMatrixFile(const std::string& path, ReadChoice nonadditive) {
    MatrixFile out;
    Reader r;
    r.flavour = Flavour::tree;
    r.nonadditiveChoice = nonadditive;
    r.hooks.storeTree = [&out](const std::vector<int>& tokens, std::string_view name) {
        out.trees.push_back(ParsedTree{std::string(name), tokens, {}});
        return Error::none;
    };
    r.hooks.notice = [&out](std::string_view text) { out.notices.emplace_back(text); };
    const ReadOutcome read = readDataFile(r, out.matrix, path);
    out.returnCode = read.returnCode();
    out.message = read.nonData ? read.nonDataMessage : r.lastMessage;
    if (!r.lastLocation.empty()) out.message += "\n" + r.lastLocation;
    // A reading can end without error and without a matrix; made an error here, so that a return
    // code of 0 promises one.
    if (out.returnCode == 0 && !out.matrix.matrixRead) {
        out.returnCode = code(Error::noXread);
        out.message = formatError(Error::noXread, Flavour::tree, "?", -1);
    }
    return out;
}

}  // namespace core
