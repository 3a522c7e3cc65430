// The weekday of a date and the bulletin's date stamp.
//
// Weekday numbers: 1 = Sunday, 2 = Monday ... 7 = Saturday. The weekday is
// the true Gregorian one for every date (leap years every 4 years, not in
// whole centuries unless divisible by 400).
#pragma once

#include <string>
#include <string_view>

namespace bbs::tov {

struct Weekday {
  float number = 0;  // 1 to 7; 0 until computed
  std::string name;  // "Sunday" ... "Saturday"; empty until computed
};

// The weekday of a date text MM-DD-YYYY (month, day and year read by the
// numeric-value rule). "12-20-2026" -> 1, "Sunday".
Weekday ComputeWeekday(std::string_view date_text);

// "Current as of " weekday name ", " month name, day text (leading zero
// kept) ", " year text " at " HH:MM of the time text; 43 to 52 characters.
//   "Current as of Wednesday, December 20, 1989 at 10:15"
std::string BuildDateStamp(std::string_view date_text, std::string_view time_text,
                           std::string_view weekday_name);

}  // namespace bbs::tov
