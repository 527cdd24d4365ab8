#pragma once
// Temporary files of one program run: made safely in TMPDIR and removed when
// the program leaves. The registry belongs to the program's session; its
// exit routine calls removeTempFiles.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct TempFiles {
    std::vector<std::string> paths;  // made and not yet removed
};

// Makes a new empty file "<TMPDIR>/<stem>XXXXXX" (mode 0600, a name no other
// process has) and records it; false when it cannot be made.
[[nodiscard]] bool makeTempFile(TempFiles& files, std::string_view stem, std::string& path);
// Removes one recorded file now.
void removeTempFile(TempFiles& files, const std::string& path);
// Removes every recorded file.
void removeTempFiles(TempFiles& files);
// The folder temporary files go in: TMPDIR when set, else /tmp.
std::string tempFolder();

}  // namespace platform
