#include "common/clock.h"

#include <cstdio>

namespace bbs {
namespace {

std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// Floor division, for seconds and days before 1970.
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
  return value / divisor - (value % divisor < 0 ? 1 : 0);
}

}  // namespace

CivilTime CivilTimeAt(std::int64_t seconds, std::int64_t utc_offset, int hundredths) {
  constexpr std::int64_t kSecondsPerDay = 24 * 3600;
  const std::int64_t local = seconds + utc_offset;
  const std::int64_t days = FloorDivide(local, kSecondsPerDay);
  const std::int64_t second_of_day = local - days * kSecondsPerDay;
  // Years counted from 1 March, so that a leap day ends its year: an era is
  // 400 years (146097 days), a year of it starts with March.
  const std::int64_t from_year_0 = days + 719468;  // 0000-03-01 to 1970-01-01
  const std::int64_t era = FloorDivide(from_year_0, 146097);
  const std::int64_t day_of_era = from_year_0 - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t month_from_march = (5 * day_of_year + 2) / 153;
  CivilTime time;
  time.day = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
  time.month =
      static_cast<int>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
  time.year = static_cast<int>(year_of_era + era * 400 + (time.month <= 2 ? 1 : 0));
  time.hour = static_cast<int>(second_of_day / 3600);
  time.minute = static_cast<int>(second_of_day / 60 % 60);
  time.second = static_cast<int>(second_of_day % 60);
  time.hundredths = hundredths;
  return time;
}

std::string DateText(const CivilTime& time) {
  char year[16];
  std::snprintf(year, sizeof year, "%04d", time.year);
  return TwoDigits(time.month) + "-" + TwoDigits(time.day) + "-" + year;
}

std::string TimeText(const CivilTime& time) {
  constexpr int kLastSecondOfDay = 24 * 3600 - 1;
  int seconds = time.hour * 3600 + time.minute * 60 + time.second;
  if (time.hundredths >= 50) ++seconds;
  // Rounding up in the last half second of a day stays at 23:59:59: the
  // date text does not move on with it, so a wrap to 00:00:00 would go back.
  if (seconds > kLastSecondOfDay) seconds = kLastSecondOfDay;
  return TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" +
         TwoDigits(seconds % 60);
}

}  // namespace bbs
