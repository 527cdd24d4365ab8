#pragma once
// One 64-bit mixing function (splitmix64's finaliser) for the search's
// hashes and seeds: tree keys, group keys and the seed of each replicate.

#include <cstdint>

namespace arbrix::search {

inline std::uint64_t mixBits(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace arbrix::search
