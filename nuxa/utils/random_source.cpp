/*
 * A linear congruential generator whose whole state is one 32-bit number, so the same seed repeats
 * the same draws. It is seeded from the setting, or from the clock when that is 0.
 */
#include "nuxa/utils/random_source.h"

namespace nuxa {

void seed_random(RandomSource& r, std::uint32_t seed) {
    r.state = seed;
}

int draw_random(RandomSource& r) {
    r.state = r.state * 1103515245u + 12345u;
    // The upper bits give 0 to 32767. After seed 0 the state is 12345, so the first draw is 0.
    return static_cast<int>((r.state >> 16) & 0x7FFF);
}

std::uint32_t time_seed(RandomSource& r, const platform::ClockReading& c) {
    const std::uint32_t product = static_cast<std::uint32_t>(c.month) * c.day * c.dayOfWeek *
                                  c.minute * c.second * c.hundredths;
    seed_random(r, product);
    const int first = draw_random(r);
    const int second = draw_random(r);
    // A negative difference wraps: -2 becomes 4294967294.
    const auto seed = static_cast<std::uint32_t>(first - second);
    seed_random(r, seed);
    return seed;
}

std::uint32_t seed_source(RandomSource& r, int seedSetting, const platform::ClockReading& clock) {
    if (seedSetting == 0) return time_seed(r, clock);
    const auto seed = static_cast<std::uint32_t>(seedSetting);
    seed_random(r, seed);
    return seed;
}

}  // namespace nuxa
