#include "tov/weekday.h"

#include <array>
#include <cstdio>

namespace bbs::tov {
namespace {

constexpr std::array<std::string_view, 7> kWeekdayNames{
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Each name brings the blank that separates it from the day.
constexpr std::array<std::string_view, 12> kMonthNames{
    "January ", "February ", "March ",     "April ",   "May ",      "June ",
    "July ",    "August ",   "September ", "October ", "November ", "December "};

// Months outside 1 to 12, which no clock gives, count as January.
int MonthIndex(int month) { return month < 1 || month > 12 ? 0 : month - 1; }

bool IsLeapYear(long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days from 1 January of year 1 (proleptic Gregorian) to the date, the first
// day counted as 1. That day was a Monday.
long DayNumber(long year, int month, int day) {
  constexpr std::array<int, 12> kDaysBeforeMonth{0,   31,  59,  90,  120, 151,
                                                 181, 212, 243, 273, 304, 334};
  const long years_before = year - 1;
  long days = years_before * 365 + years_before / 4 - years_before / 100 + years_before / 400;
  days += kDaysBeforeMonth[static_cast<std::size_t>(month - 1)] + day;
  if (month > 2 && IsLeapYear(year)) ++days;
  return days;
}

}  // namespace

Weekday ComputeWeekday(const CivilTime& now) {
  // Day number 1 is a Monday, weekday 2; day number 0 would be a Sunday.
  const long index = DayNumber(now.year, MonthIndex(now.month) + 1, now.day) % 7;
  Weekday weekday;
  weekday.number = static_cast<float>(index + 1);
  weekday.name = std::string(kWeekdayNames[static_cast<std::size_t>(index)]);
  return weekday;
}

std::string BuildDateStamp(const CivilTime& now, std::string_view weekday_name) {
  char day_and_year[32];
  std::snprintf(day_and_year, sizeof day_and_year, "%02d, %04d", now.day, now.year);
  std::string stamp = "Current as of ";
  stamp += weekday_name;
  stamp += ", ";
  stamp += kMonthNames[static_cast<std::size_t>(MonthIndex(now.month))];
  stamp += day_and_year;
  stamp += " at ";
  stamp += TimeText(now).substr(0, 5);
  return stamp;
}

}  // namespace bbs::tov
