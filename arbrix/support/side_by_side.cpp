/*
 * Runs numbered items on several threads and derives a repeatable seed for each from its number.
 */
#include "arbrix/support/side_by_side.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "arbrix/search/mix.h"

namespace arbrix::support {

void sideBySide(int count, int threads, const std::atomic<bool>& stop,
                const std::function<void(int)>& item) {
    std::atomic<int> next{0};
    auto work = [&] {
        for (;;) {
            const int index = next.fetch_add(1);
            // The flag is checked between items, so one already begun is not interrupted from
            // here.
            if (index >= count || stop.load()) return;
            item(index);
        }
    };
    std::vector<std::thread> workers;
    // Counting starts at 1 because the calling thread works too.
    for (int i = 1; i < std::clamp(threads, 1, std::max(count, 1)); ++i) workers.emplace_back(work);
    work();
    for (std::thread& t : workers) t.join();
}

std::uint64_t itemSeed(std::uint64_t seed, std::uint64_t purpose, int index) {
    return search::mixBits(seed * 0x9E3779B97F4A7C15ull + purpose * 0xD1B54A32D192ED03ull +
                           static_cast<std::uint64_t>(index));
}

}  // namespace arbrix::support
