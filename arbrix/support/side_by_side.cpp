#include "arbrix/support/side_by_side.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace arbrix::support {

void sideBySide(int count, int threads, const std::atomic<bool>& stop,
                const std::function<void(int)>& item) {
    std::atomic<int> next{0};
    auto work = [&] {
        for (;;) {
            const int index = next.fetch_add(1);
            if (index >= count || stop.load()) return;
            item(index);
        }
    };
    std::vector<std::thread> workers;
    for (int i = 1; i < std::clamp(threads, 1, std::max(count, 1)); ++i) workers.emplace_back(work);
    work();
    for (std::thread& t : workers) t.join();
}

std::uint64_t itemSeed(std::uint64_t seed, std::uint64_t purpose, int index) {
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + purpose * 0xD1B54A32D192ED03ull +
                      static_cast<std::uint64_t>(index) + 1;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace arbrix::support
