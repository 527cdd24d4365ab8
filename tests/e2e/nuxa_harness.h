#pragma once
// Runs nuxa headless on a key script in a fresh folder and reads back its
// screenshots, for the editor's end-to-end tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/textpage/screenshot.h"
#include "platform/textpage/text_page.h"
#include "tests/e2e/run_program.h"

namespace nuxa_e2e {

inline e2e::RunResult runNuxa(const e2e::TempFolder& dir, const std::string& keys,
                              std::vector<std::string> arguments,
                              std::vector<std::string> environment = {}) {
    dir.write("keys.txt", keys);
    std::vector<std::string> all = {"--headless", "--keys", "keys.txt", "--transcript",
                                    "transcript.txt"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    options.environment = std::move(environment);
    options.environment.push_back("NUXADIR=");
    options.timeoutSeconds = 30;
    return e2e::runProgram(NUXA_EXE, all, options);
}

inline platform::TextPage shot(const e2e::TempFolder& dir, const std::string& name) {
    platform::TextPage page;
    EXPECT_TRUE(dir.exists(name)) << name;
    if (dir.exists(name)) {
        EXPECT_TRUE(platform::parseScreenshot(dir.read(name), page)) << name;
    }
    return page;
}

// The characters of a row, code page 437 bytes as they stand in the page.
inline std::string text(const platform::TextPage& page, int row, int column, int count) {
    std::string s;
    for (int c = column; c < column + count && c < platform::textColumns; ++c)
        s += static_cast<char>(platform::charAt(page, row, c));
    return s;
}

inline int attr(const platform::TextPage& page, int row, int column) {
    return platform::attributeAt(page, row, column);
}

// A data file of `ntax` taxa named T0... by `nchar` characters.
inline std::string matrixFile(int ntax, int nchar, const std::string& tail = "") {
    std::string s =
        "xread\n'Test matrix'\n" + std::to_string(nchar) + " " + std::to_string(ntax) + "\n";
    for (int t = 0; t < ntax; ++t) {
        s += "T" + std::to_string(t) + " ";
        for (int c = 0; c < nchar; ++c) s += static_cast<char>('0' + (t + c) % 3);
        s += "\n";
    }
    return s + ";\nproc /;\n" + tail;
}

}  // namespace nuxa_e2e
