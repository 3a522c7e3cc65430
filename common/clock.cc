#include "common/clock.h"

#include <cstdio>

namespace bbs {
namespace {

std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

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
