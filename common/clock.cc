#include "common/clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace bbs {
namespace {

class RealClock : public Clock {
 public:
  CivilTime Now() override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    CivilTime time;
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    time.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
    return time;
  }

  double SteadySeconds() override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
  }

  // A relative sleep that never reads a clock, so that it also ends when the
  // clock is frozen (as in the end-to-end runs).
  void Sleep(double seconds) override {
    if (!(seconds > 0)) return;
    double whole = std::floor(seconds);
    long nanoseconds = static_cast<long>((seconds - whole) * 1e9);
    if (nanoseconds > 999999999) nanoseconds = 999999999;
    timespec left{static_cast<time_t>(whole), nanoseconds};
    // The request is valid, so a failure can only be an interrupting signal;
    // nanosleep then leaves the time still to wait in `left`.
    while (nanosleep(&left, &left) != 0) {
    }
  }
};

std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

Clock& SystemClock() {
  static RealClock clock;
  return clock;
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
