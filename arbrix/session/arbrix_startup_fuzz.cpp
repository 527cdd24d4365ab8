// libFuzzer target for a whole start of the tree program on any data file,
// as a user's run goes: the settings files, the reader with its settings
// blocks, codes, trees and names, the bounds and the optimisation, the
// first frame drawn headless, then the way out when the key script is used
// up. The first byte chooses the file's name (and so its reading rules)
// and whether a second name, a tree file, follows; the rest is the file.
//
// Each input runs in a scratch folder of its own, which is also the current
// folder of the run: whatever the file's commands write stays there and is
// gone before the next input, so that no input changes the next one's run.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "arbrix/session/session.h"

namespace {

struct Scratch {
    std::string home;    // the fuzzer's own folder
    std::string folder;  // the runs'
    std::FILE* nowhere = nullptr;
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void emptyFolder(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Scratch& s = scratch();
    s.home = std::filesystem::current_path().string();
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/arbrix-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    s.folder = pattern;
    s.nowhere = std::fopen("/dev/null", "r+");
    if (s.nowhere == nullptr) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 65536) return 0;
    Scratch& scratchFolder = scratch();
    emptyFolder(scratchFolder.folder);
    static constexpr const char* names[] = {"data.ss", "data.tnt", "data", "data.nex"};
    const std::string name = names[data[0] % 4];
    writeFile(scratchFolder.folder + "/" + name, data + 1, size - 1);
    writeFile(scratchFolder.folder + "/keys.txt", nullptr, 0);
    std::vector<std::string> args = {"arbrix", "--headless", "--threads", "1",
                                     "--keys", "keys.txt",   name};
    // The same text as the tree file of a start (READ by the second name).
    if (data[0] & 4) args.push_back(name);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    if (chdir(scratchFolder.folder.c_str()) != 0) std::abort();
    {
        arbrix::Session session;
        session.in = scratchFolder.nowhere;
        session.out = scratchFolder.nowhere;
        session.err = scratchFolder.nowhere;
        (void)arbrix::runProgram(session, static_cast<int>(argv.size()) - 1, argv.data());
    }
    if (chdir(scratchFolder.home.c_str()) != 0) std::abort();
    return 0;
}
