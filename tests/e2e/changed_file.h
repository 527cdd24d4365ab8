#pragma once
// Runs a program on a large data file that another program cuts short at a
// random moment while it is read: what both programs' cut-file tests share.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/run_program.h"

namespace e2e {

// About 40 MB: 2,000 taxa by 20,000 characters of states 0-3 and "?", then
// codes, proc and a settings block, so that a cut can fall anywhere from
// the counts to the last line.
inline std::string largeMatrixFile(std::uint32_t seed) {
    constexpr int ntax = 2000, nchar = 20000;
    std::mt19937 random(seed);
    std::string text =
        "xread\n'cut while read'\n" + std::to_string(nchar) + " " + std::to_string(ntax) + "\n";
    text.reserve(static_cast<std::size_t>(ntax) * (nchar + 8) + 1000);
    static constexpr char cells[] = "0123?";
    for (int t = 0; t < ntax; ++t) {
        text += "t" + std::to_string(t) + " ";
        for (int c = 0; c < nchar; ++c) text += cells[random() % 5];
        text += '\n';
    }
    return text + ";\nccode - 0.99 /2 100.199;\nproc /;\n$\nHHSCRN 10;\n$\n";
}

struct CutRun {
    RunResult result;
    std::uintmax_t cutTo = 0;  // the size the file was cut to
};

// `runs` runs, each on a fresh copy of `text` named `name` in `dir`, cut to
// a random size at a random moment up to `window` after the program starts;
// a few run side by side. The moments and sizes follow `seed`.
template <typename Run>
std::vector<CutRun> runWhileCut(const TempFolder& dir, const std::string& text,
                                const std::string& name, int runs, std::chrono::milliseconds window,
                                std::uint32_t seed, Run run) {
    std::vector<CutRun> out(static_cast<std::size_t>(runs));
    std::vector<std::pair<int, std::uintmax_t>> plan;  // delay in µs, size
    std::mt19937 random(seed);
    const auto micros = static_cast<std::uint32_t>(window.count() * 1000);
    for (int k = 0; k < runs; ++k)
        plan.emplace_back(static_cast<int>(random() % (micros + 1)),
                          static_cast<std::uintmax_t>(random() % text.size()));
    constexpr int sideBySide = 4;
    std::vector<std::thread> workers;
    for (int w = 0; w < sideBySide; ++w) {
        workers.emplace_back([&, w] {
            const std::string folder = dir.file("run" + std::to_string(w));
            std::filesystem::create_directories(folder);
            const std::string path = folder + "/" + name;
            for (int k = w; k < runs; k += sideBySide) {
                std::ofstream(path, std::ios::binary | std::ios::trunc)
                    .write(text.data(), static_cast<std::streamsize>(text.size()));
                const auto [delay, size] = plan[static_cast<std::size_t>(k)];
                std::thread cutter([&path, delay = delay, size = size] {
                    std::this_thread::sleep_for(std::chrono::microseconds(delay));
                    (void)::truncate(path.c_str(), static_cast<off_t>(size));
                });
                out[static_cast<std::size_t>(k)].result = run(folder);
                cutter.join();
                out[static_cast<std::size_t>(k)].cutTo = size;
            }
        });
    }
    for (std::thread& t : workers) t.join();
    return out;
}

// The wall-clock time of one run on the whole file: the window the cuts fall in.
template <typename Run>
std::chrono::milliseconds timeOfWholeRead(const TempFolder& dir, const std::string& text,
                                          const std::string& name, Run run) {
    const std::string folder = dir.file("whole");
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/" + name, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    const auto start = std::chrono::steady_clock::now();
    const RunResult r = run(folder);
    EXPECT_LT(r.returnCode, 128) << r.err;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

// What every run must have ended with: the farewell on `said` (the
// program's standard output or error), and either `cleanCode` (read whole,
// or cut after the reading) or a reader error with its numbered message, 17
// naming the file. Prints how the runs ended; true when at least one cut fell
// into the reading, so that the runs meant something.
inline bool expectCleanOrNumbered(const std::vector<CutRun>& runs, int cleanCode,
                                  std::string RunResult::*said, const std::string& name) {
    std::map<int, int> codes;
    for (const CutRun& c : runs) {
        SCOPED_TRACE("cut to " + std::to_string(c.cutTo));
        const RunResult& r = c.result;
        const std::string& text = r.*said;
        const std::string tail = text.substr(text.size() > 1000 ? text.size() - 1000 : 0);
        ++codes[r.returnCode];
        EXPECT_FALSE(r.timedOut);
        EXPECT_LT(r.returnCode, 128) << r.err.substr(0, 2000);
        EXPECT_TRUE(contains(text, "WE NOW RETURN CONTROL")) << tail;
        if (r.returnCode == cleanCode) continue;
        EXPECT_GE(r.returnCode, 1);
        EXPECT_LE(r.returnCode, 17);
        EXPECT_TRUE(contains(text, "ERROR " + std::to_string(r.returnCode) + ": ")) << tail;
        if (r.returnCode == 17) {
            EXPECT_TRUE(contains(text, "FILE " + name + " CHANGED WHILE BEING READ")) << tail;
        }
    }
    std::string tally;
    for (const auto& [code, n] : codes)
        tally += " " + std::to_string(n) + " x code " + std::to_string(code) + ";";
    std::printf("%d runs cut at random:%s\n", static_cast<int>(runs.size()), tally.c_str());
    return codes.count(17) > 0;
}

}  // namespace e2e
