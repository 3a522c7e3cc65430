/*
 * Checks the date and time texts on fixed civil times, and the system clock on the running
 * machine. At and OnDate set just the fields that one of the two texts needs. The clock tests
 * claim ranges and a lower bound, because the real time differs from run to run.
 */
#include "common/clock.h"

#include <gtest/gtest.h>

namespace bbs {
namespace {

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

// Hundredths from 50 up add a second: 10:15:59.50 becomes second 60, which carries to 10:16:00,
// while 30.49 stays at 30.
TEST(TimeTextTest, RoundsSecondsByHundredthsAndCarries) {
  struct Case {
    CivilTime time;
    const char* text;
  };
  const Case cases[] = {
      {At(9, 5, 2, 0), "09:05:02"},     {At(10, 15, 30, 49), "10:15:30"},
      {At(10, 15, 30, 60), "10:15:31"}, {At(10, 15, 59, 50), "10:16:00"},
      {At(10, 59, 59, 50), "11:00:00"}, {At(0, 0, 0, 0), "00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, TimeText(c.time));
}

// A carry here would give 00:00:00, a time of the next day.
TEST(TimeTextTest, LastHalfSecondOfDayStaysOnThatDay) {
  EXPECT_EQ("23:59:59", TimeText(At(23, 59, 59, 50)));
  EXPECT_EQ("23:59:59", TimeText(At(23, 59, 59, 99)));
}

TEST(SystemClockTest, NowGivesAPlausibleLocalTime) {
  CivilTime now = SystemClock().Now();
  EXPECT_GE(now.year, 1980);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_TRUE(now.day >= 1 && now.day <= 31);
  EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
  EXPECT_TRUE(now.hundredths >= 0 && now.hundredths <= 99);
}

// A busy machine may wake later, so no upper bound is checked.
TEST(SystemClockTest, SleepWaitsAtLeastTheTimeAsked) {
  Clock& clock = SystemClock();
  double before = clock.SteadySeconds();
  clock.Sleep(0.02);
  EXPECT_GE(clock.SteadySeconds() - before, 0.02);
}

}  // namespace
}  // namespace bbs
