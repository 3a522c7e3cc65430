#include "tov/weekday.h"

#include <array>

#include "common/numbers.h"
#include "common/text.h"

namespace bbs::tov {
namespace {

constexpr std::array<std::string_view, 7> kWeekdayNames{
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Each name brings the blank that separates it from the day.
constexpr std::array<std::string_view, 12> kMonthNames{
    "January ", "February ", "March ",    "April ",   "May ",      "June ",
    "July ",    "August ",   "September ", "October ", "November ", "December "};

int DatePart(std::string_view date_text, int start, int length) {
  return static_cast<int>(NumericValue(Middle(date_text, start, length)));
}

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

Weekday ComputeWeekday(std::string_view date_text) {
  const int month = DatePart(date_text, 1, 2);
  const int day = DatePart(date_text, 4, 2);
  const long year = DatePart(date_text, 7, 4);
  // Day number 1 is a Monday, weekday 2; day number 0 would be a Sunday.
  const long index = DayNumber(year, month < 1 || month > 12 ? 1 : month, day) % 7;
  Weekday weekday;
  weekday.number = static_cast<float>(index + 1);
  weekday.name = std::string(kWeekdayNames[static_cast<std::size_t>(index)]);
  return weekday;
}

std::string BuildDateStamp(std::string_view date_text, std::string_view time_text,
                           std::string_view weekday_name) {
  int month = DatePart(date_text, 1, 2);
  if (month < 1 || month > 12) month = 1;
  std::string stamp = "Current as of ";
  stamp += weekday_name;
  stamp += ", ";
  stamp += kMonthNames[static_cast<std::size_t>(month - 1)];
  stamp += Middle(date_text, 4, 2);
  stamp += ", ";
  stamp += Middle(date_text, 7, 4);
  stamp += " at ";
  stamp += Left(time_text, 5);
  return stamp;
}

}  // namespace bbs::tov
