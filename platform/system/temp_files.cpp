/*
 * Creates uniquely named empty files and keeps their paths in a TempFiles list, from which they
 * are later deleted singly or together. A path joins the list once its file exists, and
 * removeTempFile ignores a path the list does not hold, so deletion stays within what was made
 * here.
 */
#include "platform/system/temp_files.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform {

std::string tempFolder() {
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. Trailing slashes then go, so "/var/tmp//" becomes
    // "/var/tmp", while a lone "/" stays.
    std::string folder = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool makeTempFile(TempFiles& files, std::string_view stem, std::string& path) {
    // Only the stem's own characters: a stem cannot lead the name elsewhere.
    std::string safeStem;
    for (char c : stem) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '_' || c == '-' || c == '.';
        safeStem += plain ? c : '_';
    }
    std::string pattern = tempFolder() + "/" + safeStem + "XXXXXX";
    // mkstemp writes the chosen name over the six X's, so it needs a writable buffer ending in a
    // null.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    close(fd);
    path = name.data();
    files.paths.push_back(path);
    return true;
}

void removeTempFile(TempFiles& files, const std::string& path) {
    auto at = std::find(files.paths.begin(), files.paths.end(), path);
    if (at == files.paths.end()) return;
    // The file goes before the entry: `path` may refer to the very element that erase destroys.
    std::remove(path.c_str());
    files.paths.erase(at);
}

void removeTempFiles(TempFiles& files) {
    for (const auto& p : files.paths) std::remove(p.c_str());
    files.paths.clear();
}

}  // namespace platform
