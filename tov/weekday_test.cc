#include "tov/weekday.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace bbs::tov {
namespace {

struct WeekdayCase {
  const char* date_text;
  float number;
  const char* name;
};

TEST(ComputeWeekdayTest, GivesTheGregorianWeekday) {
  const WeekdayCase cases[] = {
      {"12-20-2026", 1, "Sunday"},    {"01-01-2000", 7, "Saturday"},
      {"02-29-2000", 3, "Tuesday"},   {"02-29-1992", 7, "Saturday"},
      {"03-01-1992", 1, "Sunday"},    {"02-28-2100", 1, "Sunday"},
      {"03-01-2100", 2, "Monday"},    {"12-20-1989", 4, "Wednesday"},
      {"03-05-1990", 2, "Monday"},    {"01-01-1989", 1, "Sunday"},
      {"01-01-1994", 7, "Saturday"},  {"01-01-1987", 5, "Thursday"},
      {"12-31-1999", 6, "Friday"},    {"09-13-2088", 2, "Monday"},
  };
  for (const WeekdayCase& c : cases) {
    const Weekday weekday = ComputeWeekday(c.date_text);
    EXPECT_EQ(c.number, weekday.number) << c.date_text;
    EXPECT_EQ(c.name, weekday.name) << c.date_text;
  }
}

// The weekday of 1 January 1988 to 1999 (0 = Sunday) plus the day of the
// year, as the bulletin generator always reckoned it for those years.
int NewYearTableWeekday(int year, int month, int day) {
  const int new_year[] = {5, 0, 1, 2, 3, 5, 6, 0, 1, 3, 4, 5};
  const int offset[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int n = day + new_year[year - 1988] + offset[month - 1];
  if (year % 4 == 0 && month >= 3) ++n;
  return n % 7 == 0 ? 7 : n % 7;
}

TEST(ComputeWeekdayTest, AgreesWithTheNewYearTableFrom1988To1999) {
  const int days_in_month[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int year = 1988; year <= 1999; ++year) {
    for (int month = 1; month <= 12; ++month) {
      const int last = month == 2 && year % 4 != 0 ? 28 : days_in_month[month - 1];
      for (int day = 1; day <= last; ++day) {
        char date_text[32];
        std::snprintf(date_text, sizeof date_text, "%02d-%02d-%04d", month, day, year);
        ASSERT_EQ(NewYearTableWeekday(year, month, day), ComputeWeekday(date_text).number)
            << date_text;
      }
    }
  }
}

struct StampCase {
  const char* date_text;
  const char* time_text;
  const char* stamp;
};

TEST(BuildDateStampTest, NamesWeekdayMonthDayYearAndMinute) {
  const StampCase cases[] = {
      {"12-20-1989", "10:15:07", "Current as of Wednesday, December 20, 1989 at 10:15"},
      {"03-05-1990", "09:05:30", "Current as of Monday, March 05, 1990 at 09:05"},
      {"02-29-1992", "23:40:00", "Current as of Saturday, February 29, 1992 at 23:40"},
      {"03-01-1992", "00:00:01", "Current as of Sunday, March 01, 1992 at 00:00"},
      {"12-20-2026", "10:15:07", "Current as of Sunday, December 20, 2026 at 10:15"},
  };
  for (const StampCase& c : cases) {
    EXPECT_EQ(c.stamp, BuildDateStamp(c.date_text, c.time_text,
                                      ComputeWeekday(c.date_text).name));
  }
}

TEST(BuildDateStampTest, ShowsTheWeekdayNameItIsGiven) {
  // A run started before midnight with a weekday argument keeps that name.
  EXPECT_EQ("Current as of Tuesday, December 20, 1989 at 00:00",
            BuildDateStamp("12-20-1989", "00:00:03", "Tuesday"));
}

TEST(BuildDateStampTest, RunsFrom43To52Characters) {
  EXPECT_EQ(43u, BuildDateStamp("05-01-1994", "00:00:00", "Sunday").size());
  EXPECT_EQ(52u, BuildDateStamp("09-13-1989", "00:00:00", "Wednesday").size());
}

}  // namespace
}  // namespace bbs::tov
