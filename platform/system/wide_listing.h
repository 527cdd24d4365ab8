#pragma once
// A wide listing of the files in a folder that match a pattern such as
// "*.ss", made in-process: no shell sees the pattern.

#include <string>

namespace platform {

// The names, sorted, five to a line in columns 16 wide, then a count line.
std::string wideListing(const std::string& folder, const std::string& pattern);

}  // namespace platform
