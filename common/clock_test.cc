/*
 * Checks the date and time texts and the seconds-to-calendar conversion against fixed expected
 * strings, then the process's real clock against loose bounds. The fixed cases build a CivilTime
 * by hand or through CivilTimeAt and compare what DateText and TimeText make of it, so they do not
 * depend on the machine's clock or time zone. The SystemClock tests do read the machine's clock,
 * and one really sleeps.
 */
#include "common/clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace bbs {
namespace {

// The date keeps its defaults, since TimeText reads the time fields alone.
CivilTime At(int hour, int minute, int second, int hundredths) {
  CivilTime time;
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  time.hundredths = hundredths;
  return time;
}

CivilTime OnDate(int year, int month, int day) {
  CivilTime time;
  time.year = year;
  time.month = month;
  time.day = day;
  return time;
}

TEST(DateTextTest, IsMonthDayYearWithLeadingZeros) {
  EXPECT_EQ("03-07-1993", DateText(OnDate(1993, 3, 7)));
  EXPECT_EQ("12-20-2026", DateText(OnDate(2026, 12, 20)));
  EXPECT_EQ("02-29-1992", DateText(OnDate(1992, 2, 29)));
  EXPECT_EQ("03-01-2100", DateText(OnDate(2100, 3, 1)));
}

TEST(TimeTextTest, RoundsSecondsByHundredthsAndCarries) {
  struct Case {
    CivilTime time;
    const char* text;
  };
  // 10:59:59.50 is 39599 seconds, rounded up to 39600, which splits into 11:00:00.
  const Case cases[] = {
      {At(9, 5, 2, 0), "09:05:02"},     {At(10, 15, 30, 49), "10:15:30"},
      {At(10, 15, 30, 60), "10:15:31"}, {At(10, 15, 59, 50), "10:16:00"},
      {At(10, 59, 59, 50), "11:00:00"}, {At(0, 0, 0, 0), "00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, TimeText(c.time));
}

// Rounding gives 86400, which TimeText caps at 86399.
TEST(TimeTextTest, LastHalfSecondOfDayStaysOnThatDay) {
  EXPECT_EQ("23:59:59", TimeText(At(23, 59, 59, 50)));
  EXPECT_EQ("23:59:59", TimeText(At(23, 59, 59, 99)));
}

TEST(CivilTimeAtTest, CountsTheDateFromTheSystemsSecondsPast2038And2100) {
  struct Case {
    std::int64_t seconds;
    std::int64_t utc_offset;
    const char* date;
    const char* time;
  };
  constexpr std::int64_t kDay = 24 * 3600;
  // Second -1 needs floor division: day -1, second 86399. The offset of -5 hours moves 03:14:08
  // back across midnight to 22:14:08 the day before.
  const Case cases[] = {
      {0, 0, "01-01-1970", "00:00:00"},
      {-1, 0, "12-31-1969", "23:59:59"},
      {630152107, 0, "12-20-1989", "10:15:07"},
      {951782400, 0, "02-29-2000", "00:00:00"},
      // The last second a 32-bit count holds, and a day past it.
      {2147483647, 0, "01-19-2038", "03:14:07"},
      {2147483648LL + kDay, 0, "01-20-2038", "03:14:08"},
      {2147483648LL + kDay, -5 * 3600, "01-19-2038", "22:14:08"},
      // 2100 is no leap year.
      {4107542399LL, 0, "02-28-2100", "23:59:59"},
      {4107542400LL, 0, "03-01-2100", "00:00:00"},
      {4107542400LL - 3600, 2 * 3600, "03-01-2100", "01:00:00"},
  };
  for (const Case& c : cases) {
    // Zero hundredths keep TimeText from rounding the second up.
    const CivilTime time = CivilTimeAt(c.seconds, c.utc_offset, 0);
    EXPECT_EQ(c.date, DateText(time)) << c.seconds;
    EXPECT_EQ(c.time, TimeText(time)) << c.seconds;
  }
  EXPECT_EQ(42, CivilTimeAt(0, 0, 42).hundredths);
}

TEST(SystemClockTest, NowGivesAPlausibleLocalTime) {
  CivilTime now = SystemClock().Now();
  EXPECT_GE(now.year, 1980);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_TRUE(now.day >= 1 && now.day <= 31);
  EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
  EXPECT_TRUE(now.hundredths >= 0 && now.hundredths <= 99);
}

// There is no upper bound, because a loaded system may wake the sleeper late.
TEST(SystemClockTest, SleepWaitsAtLeastTheTimeAsked) {
  Clock& clock = SystemClock();
  double before = clock.SteadySeconds();
  clock.Sleep(0.02);
  EXPECT_GE(clock.SteadySeconds() - before, 0.02);
}

}  // namespace
}  // namespace bbs
