#pragma once
// The system date and time, read once where a program needs them.

#include <string>

namespace platform {

struct ClockReading {
    int year = 0;       // four digits
    int month = 0;      // 1-12
    int day = 0;        // 1-31
    int dayOfWeek = 0;  // 0 Sunday .. 6 Saturday
    int hour = 0, minute = 0, second = 0;
    int hundredths = 0;  // 0-99
};

ClockReading readClock();
// "MM/DD/YY": month, day and the year's last two digits.
std::string formatDate(const ClockReading& c);
// "HH:MM:SS".
std::string formatTime(const ClockReading& c);

}  // namespace platform
