#pragma once
// The published matrices beside the project (../shared/data) that the fuller
// tests read. Without them those tests are skipped, as on a lone clone; where
// the folder must be there (CI sets ARBRIX_REQUIRE_SHARED_DATA=1), a missing
// folder or file fails the test instead of skipping it unseen.
//
//     if (!test_data::sharedDataHere(dataDir)) GTEST_SKIP() << "no shared data folder";

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace test_data {

inline constexpr const char* requireVariable = "ARBRIX_REQUIRE_SHARED_DATA";

inline bool sharedDataRequired() {
    const char* value = std::getenv(requireVariable);
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

// Whether `path` (the data folder or a file in it) is there. When it is not
// and the data is required, the test fails here; the caller then skips.
inline bool sharedDataHere(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return true;
    if (sharedDataRequired())
        ADD_FAILURE() << path.string() << " is missing, and " << requireVariable
                      << " says the shared data must be there";
    return false;
}

}  // namespace test_data
