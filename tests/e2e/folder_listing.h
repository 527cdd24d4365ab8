#pragma once
// Everything under a folder, for the tests that a run wrote, replaced or
// removed nothing: each file's path and bytes, each link's target.

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace e2e {

using Listing = std::map<std::string, std::string>;  // relative path -> contents

// `ignored` names files the harness itself writes (key script, transcript).
inline Listing folderListing(const std::string& root, const std::set<std::string>& ignored = {}) {
    namespace fs = std::filesystem;
    Listing listing;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        if (ignored.contains(entry.path().filename().string())) continue;
        if (entry.is_symlink()) {
            listing[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            listing[name] = "/";
        } else {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            listing[name] = bytes.str();
        }
    }
    return listing;
}

// The paths that differ between two listings, one a line, for a failure's text.
inline std::string listingChanges(const Listing& before, const Listing& after) {
    std::string out;
    for (const auto& [name, bytes] : after) {
        const auto old = before.find(name);
        if (old == before.end())
            out += "new: " + name + "\n";
        else if (old->second != bytes)
            out += "changed: " + name + "\n";
    }
    for (const auto& [name, bytes] : before)
        if (!after.contains(name)) out += "gone: " + name + "\n";
    return out;
}

}  // namespace e2e
