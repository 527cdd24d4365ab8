#pragma once
// What the hostile-files tests of both programs share: a line of a data
// file's commands for each command of a program's table, the folder a run
// stands in, and the checks of what a run refused and left behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/command_trust.h"
#include "tests/e2e/folder_listing.h"
#include "tests/e2e/run_program.h"

namespace e2e {

// One line of a data file's commands for a command of the table, with a
// value that would write, print or start something if it ran; `made` is
// what the user's own run of the line leaves in the folder.
struct TrustLine {
    std::string_view command;
    std::string text;
    bool refused;
    std::string made;
};

// The folder a run stands in, work/ inside the test's own folder so that
// "../" names stay inside it too; bin/ goes first on PATH and tmp/ is TMPDIR.
struct HostileFolder {
    TempFolder dir;
    std::string work = dir.file("work");

    HostileFolder() {
        for (const char* folder : {"work", "bin", "tmp"})
            std::filesystem::create_directories(dir.file(folder));
    }
    // A program that runs `command` (a shell line) in the folder it is started in.
    void script(const std::string& name, const std::string& command) const {
        dir.write(name, "#!/bin/sh\n" + command + "\n");
        std::filesystem::permissions(dir.file(name), std::filesystem::perms::owner_all);
    }
    void write(const std::string& name, const std::string& text) const {
        dir.write("work/" + name, text);
    }
    // Each (name, text) whose text is not empty.
    void place(const std::vector<std::pair<std::string, std::string>>& files) const {
        for (const auto& [name, text] : files)
            if (!text.empty()) write(name, text);
    }
    std::string read(const std::string& name) const { return dir.read("work/" + name); }
    bool exists(const std::string& name) const {
        return std::filesystem::exists(work + "/" + name);
    }
    std::string transcript() const { return read("transcript.txt"); }
    // Everything but what the harness writes itself.
    Listing listing() const {
        return folderListing(dir.path, {"keys.txt", "transcript.txt", "batch.txt"});
    }
    // The editor finds the tree program and the search program beside
    // itself (in the build tree) before PATH, so the stand-ins in bin are
    // named as a user names theirs.
    std::vector<std::string> environment() const {
        return {"PATH=" + dir.file("bin") + ":/usr/bin:/bin", "TMPDIR=" + dir.file("tmp"),
                "PRN=prn.pcl", "ARBXPATH=" + dir.file("bin/arbrix"),
                "HENPATH=" + dir.file("bin/arbrix-search")};
    }
};

inline void expectEveryEntryHasALine(std::span<const core::TrustEntry> trust,
                                     const std::vector<TrustLine>& lines) {
    for (const core::TrustEntry& entry : trust)
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const TrustLine& line) {
            return line.command == entry.command;
        })) << entry.command;
}

// Each command's refusal shown once for each of its lines refused, and
// never for a command that runs. `atLeast`: a status line shows its last
// message again when it is repainted.
inline void expectRefusals(const std::string& transcript, std::span<const core::TrustEntry> trust,
                           const std::vector<TrustLine>& lines, bool atLeast) {
    for (const core::TrustEntry& entry : trust) {
        const auto refused = static_cast<std::size_t>(std::count_if(
            lines.begin(), lines.end(),
            [&](const TrustLine& line) { return line.command == entry.command && line.refused; }));
        const std::size_t shown = count(transcript, core::refusalMessage(entry.command));
        if (atLeast && refused > 0) {
            EXPECT_GE(shown, refused) << entry.command;
        } else {
            EXPECT_EQ(shown, refused) << entry.command;
        }
    }
}

}  // namespace e2e
