#include "platform/textpage/text_page.h"

#include <charconv>
#include <cstring>

namespace platform {

int videoModeFromEnvironment(const char* value) {
    if (value == nullptr) return 3;
    int mode = 0;
    const char* end = value + std::strlen(value);
    const auto [stop, ec] = std::from_chars(value, end, mode);
    if (ec != std::errc{} || stop != end || mode < 0 || mode > 255) return 3;
    return mode;
}

}  // namespace platform
