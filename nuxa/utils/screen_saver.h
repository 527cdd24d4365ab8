#pragma once
// The screen saver: a line wandering over a dark screen until a key.

#include <string>

#include "nuxa/screen/text_screen.h"
#include "nuxa/utils/random_source.h"

namespace nuxa {

inline constexpr const char* screenSaverFallback =
    "htc ? (* | OGM | BS | DI | ET) : (NUXA | SS | ARBRIX)";

// One line a second at a random place (moved left as far as it must be to
// show whole), in colours 8-15 then 2-15 over and over, taken in turn from
// `textFile` (or the fixed line when it does not open); ends at a key,
// which it reads.
void screen_saver(TextScreen& s, RandomSource& r, const std::string& textFile);

}  // namespace nuxa
