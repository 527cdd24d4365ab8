#pragma once
// The editor's random source: the C library's classic linear congruential
// generator, written out so that a given seed gives the same spin-outs and
// reweightings on every machine, and the seed taken from the clock when the
// user set none.

#include <cstdint>

#include "platform/system/clock.h"

namespace nuxa {

struct RandomSource {
    std::uint32_t state = 1;
};

inline constexpr int randomMaximum = 32767;

void seed_random(RandomSource& r, std::uint32_t seed);

// state = state x 1103515245 + 12345 (mod 2^32); the draw is bits 16 to 30
// of the new state, 0 to 32767.
int draw_random(RandomSource& r);

// Seeds with month x day x weekday x minute x second x hundredths, then
// takes the first draw less the second as the seed, seeds with that and
// returns it.
std::uint32_t time_seed(RandomSource& r, const platform::ClockReading& clock);

// The seed a random operation starts from: the SEED setting when it is not
// 0, otherwise the time seed. The generator is seeded with it.
std::uint32_t seed_source(RandomSource& r, int seedSetting, const platform::ClockReading& clock);

}  // namespace nuxa
