/*
 * Checks the weekday and the date stamp against fixed cases and against a second way of reckoning.
 * ComputeWeekday is compared with chosen dates and then with a table-based formula for each day of
 * twelve years. BuildDateStamp is compared with whole stamps, with the digits DateText shows and
 * with its shortest and longest lengths.
 */
#include "tov/weekday.h"

#include <gtest/gtest.h>

#include <string>

namespace bbs::tov {
namespace {

CivilTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             int hundredths = 0) {
  return {year, month, day, hour, minute, second, hundredths};
}

struct WeekdayCase {
  CivilTime date;
  float number;
  const char* name;
};

TEST(ComputeWeekdayTest, GivesTheGregorianWeekday) {
  // The dates around the end of February pin the leap rules: 1992 has a 29th, a Saturday, before
  // Sunday 1 March, while in 2100 Sunday 28 February is directly followed by Monday 1 March. 29
  // February 2000 covers the century divisible by 400.
  const WeekdayCase cases[] = {
      {At(2026, 12, 20), 1, "Sunday"}, {At(2000, 1, 1), 7, "Saturday"},
      {At(2000, 2, 29), 3, "Tuesday"}, {At(1992, 2, 29), 7, "Saturday"},
      {At(1992, 3, 1), 1, "Sunday"},   {At(2100, 2, 28), 1, "Sunday"},
      {At(2100, 3, 1), 2, "Monday"},   {At(1989, 12, 20), 4, "Wednesday"},
      {At(1990, 3, 5), 2, "Monday"},   {At(1989, 1, 1), 1, "Sunday"},
      {At(1994, 1, 1), 7, "Saturday"}, {At(1987, 1, 1), 5, "Thursday"},
      {At(1999, 12, 31), 6, "Friday"}, {At(2088, 9, 13), 2, "Monday"},
  };
  for (const WeekdayCase& c : cases) {
    const Weekday weekday = ComputeWeekday(c.date);
    EXPECT_EQ(c.number, weekday.number) << DateText(c.date);
    EXPECT_EQ(c.name, weekday.name) << DateText(c.date);
  }
}

// The weekday of 1 January 1988 to 1999 (0 = Sunday) plus the day of the
// year, as the bulletin generator always reckoned it for those years.
int NewYearTableWeekday(int year, int month, int day) {
  const int new_year[] = {5, 0, 1, 2, 3, 5, 6, 0, 1, 3, 4, 5};
  const int offset[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // 20 December 1989 gives 20 + 0 + 334 = 354, and 354 % 7 = 4, Wednesday.
  int n = day + new_year[year - 1988] + offset[month - 1];
  // Division by 4 is enough here, since no century year lies between 1988 and 1999.
  if (year % 4 == 0 && month >= 3) ++n;
  // A remainder of 0 is Saturday, number 7: 1 January 1994 gives 1 + 6 + 0 = 7.
  return n % 7 == 0 ? 7 : n % 7;
}

TEST(ComputeWeekdayTest, AgreesWithTheNewYearTableFrom1988To1999) {
  const int days_in_month[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int year = 1988; year <= 1999; ++year) {
    for (int month = 1; month <= 12; ++month) {
      const int last = month == 2 && year % 4 != 0 ? 28 : days_in_month[month - 1];
      for (int day = 1; day <= last; ++day) {
        const CivilTime date = At(year, month, day);
        ASSERT_EQ(NewYearTableWeekday(year, month, day), ComputeWeekday(date).number)
            << DateText(date);
      }
    }
  }
}

struct StampCase {
  CivilTime now;
  const char* stamp;
};

TEST(BuildDateStampTest, NamesWeekdayMonthDayYearAndMinute) {
  const StampCase cases[] = {
      {At(1989, 12, 20, 10, 15, 7), "Current as of Wednesday, December 20, 1989 at 10:15"},
      {At(1990, 3, 5, 9, 5, 30), "Current as of Monday, March 05, 1990 at 09:05"},
      {At(1992, 2, 29, 23, 40, 0), "Current as of Saturday, February 29, 1992 at 23:40"},
      {At(1992, 3, 1, 0, 0, 1), "Current as of Sunday, March 01, 1992 at 00:00"},
      {At(2026, 12, 20, 10, 15, 7), "Current as of Sunday, December 20, 2026 at 10:15"},
      // The minutes of the time text, whose seconds are rounded.
      {At(1989, 12, 20, 10, 15, 59, 50), "Current as of Wednesday, December 20, 1989 at 10:16"},
  };
  for (const StampCase& c : cases) {
    EXPECT_EQ(c.stamp, BuildDateStamp(c.now, ComputeWeekday(c.now).name));
  }
}

// The day and the year as characters 4-5 and 7-10 of the date text.
TEST(BuildDateStampTest, ShowsTheDayAndYearAsTheDateTextDoes) {
  for (const CivilTime& date : {At(1, 1, 1), At(999, 7, 4), At(1989, 12, 9), At(9999, 12, 31)}) {
    const std::string date_text = DateText(date);
    const std::string day_and_year = date_text.substr(3, 2) + ", " + date_text.substr(6, 4);
    // The blank before and the " at " after make the match cover the whole day and year, so year 1
    // must show as 0001.
    EXPECT_NE(std::string::npos, BuildDateStamp(date, "Sunday").find(" " + day_and_year + " at "))
        << date_text;
  }
}

// That date was a Wednesday, so a stamp that worked out the name from the date would fail here.
TEST(BuildDateStampTest, ShowsTheWeekdayNameItIsGiven) {
  // A run started before midnight with a weekday argument keeps that name.
  EXPECT_EQ("Current as of Tuesday, December 20, 1989 at 00:00",
            BuildDateStamp(At(1989, 12, 20, 0, 0, 3), "Tuesday"));
}

TEST(BuildDateStampTest, RunsFrom43To52Characters) {
  // The parts add up as lead-in 14, weekday 6, comma and blank 2, month with its blank 4, day and
  // year 8, " at " 4 and time 5, together 43. Wednesday adds 3 and September 6, which makes 52.
  EXPECT_EQ(43u, BuildDateStamp(At(1994, 5, 1), "Sunday").size());
  EXPECT_EQ(52u, BuildDateStamp(At(1989, 9, 13), "Wednesday").size());
}

}  // namespace
}  // namespace bbs::tov
