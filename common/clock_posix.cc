// The process's real clock (SystemClock in clock.h): POSIX clocks and sleeps.
#include <cmath>
#include <ctime>

#include "common/clock.h"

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

}  // namespace

Clock& SystemClock() {
  static RealClock clock;
  return clock;
}

}  // namespace bbs
