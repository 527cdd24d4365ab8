/*
 * Takes one reading of the system clock as local time and formats such readings as short text.
 */
#include "platform/system/clock.h"

#include <cstdio>
#include <ctime>

namespace platform {

ClockReading readClock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    ClockReading c;
    c.year = local.tm_year + 1900;
    c.month = local.tm_mon + 1;
    c.day = local.tm_mday;
    c.dayOfWeek = local.tm_wday;
    c.hour = local.tm_hour;
    c.minute = local.tm_min;
    c.second = local.tm_sec;
    // Rounds down: 999999999 ns gives 99. It comes from the same reading as the seconds, so the
    // two belong together.
    c.hundredths = static_cast<int>(now.tv_nsec / 10000000);
    return c;
}

std::string formatDate(const ClockReading& c) {
    char text[16];
    // The second remainder keeps a negative year in range: -1 gives 99, and 2007 gives 07.
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", c.month % 100, c.day % 100,
                  ((c.year % 100) + 100) % 100);
    return text;
}

std::string formatTime(const ClockReading& c) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", c.hour % 100, c.minute % 100,
                  c.second % 100);
    return text;
}

}  // namespace platform
