// The weekday of a date and the bulletin's date stamp, both made from one
// clock reading (common/clock.h): its year, month and day are the numbers
// the date text MM-DD-YYYY shows, so neither reads that text back.
//
// Weekday numbers: 1 = Sunday, 2 = Monday ... 7 = Saturday. The weekday is
// the true Gregorian one for every date (leap years every 4 years, not in
// whole centuries unless divisible by 400).
#pragma once

#include <string>
#include <string_view>

#include "common/clock.h"

namespace bbs::tov {

struct Weekday {
  float number = 0;  // 1 to 7; 0 until computed
  std::string name;  // "Sunday" ... "Saturday"; empty until computed
};

// The weekday of the date of `now`. 20 December 2026 -> 1, "Sunday".
Weekday ComputeWeekday(const CivilTime& now);

// "Current as of " weekday name ", " month name, the day in two digits
// (leading zero kept) ", " the year in four digits " at " HH:MM of the time
// text (TimeText: the seconds rounded by the hundredths); 43 to 52 characters.
//   "Current as of Wednesday, December 20, 1989 at 10:15"
std::string BuildDateStamp(const CivilTime& now, std::string_view weekday_name);

}  // namespace bbs::tov
