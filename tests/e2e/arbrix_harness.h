#pragma once
// Runs arbrix headless on a key script in a fresh folder and reads back its
// screenshots, for the tree program's end-to-end tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/graphics/png_image.h"
#include "tests/e2e/run_program.h"

namespace arbrix_e2e {

inline e2e::RunResult runArbrix(const e2e::TempFolder& dir, const std::string& keys,
                                std::vector<std::string> arguments,
                                const std::string& standardInput = "",
                                std::vector<std::string> environment = {}) {
    dir.write("keys.txt", keys);
    std::vector<std::string> all = {"--headless", "--keys", "keys.txt", "--transcript",
                                    "transcript.txt"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    options.standardInput = standardInput;
    options.environment = std::move(environment);
    options.timeoutSeconds = 30;
    return e2e::runProgram(ARBRIX_EXE, all, options);
}

// arbrix --batch on `commands` and `data` in `dir`, its questions answered
// from `answers`, one line each.
inline e2e::RunResult runBatch(const e2e::TempFolder& dir, const std::string& commands,
                               const std::string& data, const std::string& answers) {
    dir.write("batch.txt", commands);
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    options.standardInput = answers;
    options.timeoutSeconds = 30;
    return e2e::runProgram(ARBRIX_EXE, {"--batch", "batch.txt", data}, options);
}

inline std::string farewell(const std::string& message, int code) {
    return "\nARBRIX VERSION 1.2 ENDED GRACEFULLY\n\n" + message +
           " : RETURN CODE: " + std::to_string(code) +
           "\nWE NOW RETURN CONTROL OF YOUR TELEVISION TO YOU\n";
}

struct Shot {
    platform::PngImage image;
    // The colour index at a drawing position: the picture is drawn with its
    // origin at screen pixel (1, 1).
    int at(int x, int y) const {
        const int sx = x + 1, sy = y + 1;
        if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height) return -1;
        return image.indices[static_cast<std::size_t>(sy) * image.width + sx];
    }
    // Colour indices other than the background inside a text cell (1-based row and column).
    std::vector<int> cellColours(int row, int column, int cellWidth = 8,
                                 int cellHeight = 19) const {
        std::vector<int> colours;
        for (int y = (row - 1) * cellHeight; y < row * cellHeight; ++y)
            for (int x = (column - 1) * cellWidth; x < column * cellWidth; ++x) {
                const int i = image.indices[static_cast<std::size_t>(y) * image.width + x];
                if (i != 0) colours.push_back(i);
            }
        return colours;
    }
};

// Pixels whose colour index differs between two screenshots of one size, in
// the screen rows [top, bottom).
inline int pixelsThatDiffer(const Shot& a, const Shot& b, int top, int bottom) {
    EXPECT_EQ(a.image.indices.size(), b.image.indices.size());
    if (a.image.indices.size() != b.image.indices.size()) return -1;
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, a.image.height); ++y)
        for (int x = 0; x < a.image.width; ++x) {
            const auto i = static_cast<std::size_t>(y) * a.image.width + x;
            n += a.image.indices[i] != b.image.indices[i];
        }
    return n;
}

inline Shot readShot(const e2e::TempFolder& dir, const std::string& name) {
    Shot shot;
    EXPECT_TRUE(dir.exists(name)) << name;
    if (dir.exists(name)) {
        EXPECT_TRUE(platform::readPng(dir.file(name), shot.image)) << name;
        EXPECT_FALSE(shot.image.indices.empty()) << name;
    }
    return shot;
}

// Four taxa on (0 (1 (2 3))): node 6 = (0 5), node 5 = (1 4), node 4 = (2 3).
// Character 0 goes 0 > 2 on the branch to node 5 and reverses 2 > 1 to taxon
// 3; character 1 goes 0 > 1 to node 5 and back to 0, the root's state and so
// homoplastic, to taxon 2; character 2's state 1 arises twice, to taxa 0 and 3.
inline std::string fourTaxa(const std::string& tail = "") {
    return "xread\n'four'\n3 4\nA 001\nB 210\nC 200\nD 111\n;\n"
           "tread (0 (1 (2 3)));\nproc /;\n" +
           tail;
}

}  // namespace arbrix_e2e
