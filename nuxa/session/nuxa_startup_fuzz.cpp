// libFuzzer target for a whole start of the editor on any data file, as a
// user's run goes: the settings files, the reader with its command text,
// codes and names, the first draw of the grid headless, then a save of the
// matrix (as FILE eXit writes it) and a reading of what was saved. The first
// byte chooses the file's name, and so its reading rules; the rest is the
// file.
//
// Each input runs in a scratch folder of its own, which is also the current
// folder of the run: whatever the file's commands write stays there and is
// gone before the next input.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "nuxa/edit/matrix_writer.h"
#include "nuxa/session/program.h"
#include "nuxa/session/saving.h"
#include "platform/input/key_script.h"
#include "platform/input/script_source.h"

namespace {

struct Scratch {
    std::string home;    // the fuzzer's own folder
    std::string folder;  // the runs'
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

void emptyFolder(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

// Every question is answered with Enter; then the script is used up.
std::unique_ptr<platform::InputSource> enterKeys() {
    platform::KeyScript script;
    std::string error;
    if (!platform::parseKeyScript("<Enter><Enter><Enter><Enter>", script, error)) std::abort();
    return std::make_unique<platform::ScriptSource>(std::move(script),
                                                    [](const std::string&) { return true; });
}

void run(const std::string& name) {
    nuxa::Session s;
    const auto keys = enterKeys();
    s.input.source = keys.get();
    nuxa::ProgramOptions o;
    o.headless = true;
    o.dataFile = name;
    o.dataFileGiven = true;
    if (!nuxa::start_program(s, o) || s.ending || !s.matrixPresent) return;
    nuxa::update_display(s);
    // What the editor saved, it reads back, by the rules it was read by, in a
    // folder of its own: the settings files the data file's commands may
    // have written beside it are no part of the saved file.
    std::error_code ec;
    std::filesystem::create_directory("back", ec);
    // Saved under a name whose rules were the ones it was read by: a .ss
    // name of a matrix the dialect read asks first, and Enter saves nothing.
    const std::string saved = s.reader.rules.dialect ? "saved.tnt" : "saved.ss";
    if (nuxa::save_matrix(s, "back/" + saved, nuxa::formExitSave) != nuxa::SaveResult::saved)
        return;
    if (chdir("back") != 0) std::abort();
    nuxa::Session again;
    const auto moreKeys = enterKeys();
    again.input.source = moreKeys.get();
    nuxa::ProgramOptions back = o;
    back.dataFile = saved;
    back.dialect = s.reader.rules.dialect ? core::ReadChoice::on : core::ReadChoice::off;
    back.nonadditive = s.reader.rules.nonadditive ? core::ReadChoice::on : core::ReadChoice::off;
    if (!nuxa::start_program(again, back)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Scratch& s = scratch();
    s.home = std::filesystem::current_path().string();
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/nuxa-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    s.folder = pattern;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 65536) return 0;
    Scratch& folder = scratch();
    emptyFolder(folder.folder);
    static constexpr const char* names[] = {"data.ss", "data.tnt", "data", "data.nex"};
    const std::string name = names[data[0] % 4];
    std::ofstream(folder.folder + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    if (chdir(folder.folder.c_str()) != 0) std::abort();
    run(name);
    if (chdir(folder.home.c_str()) != 0) std::abort();
    return 0;
}
