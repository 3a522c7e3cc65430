// The process's real clock (SystemClock in clock.h): POSIX clocks and sleeps.
#include <cmath>
#include <ctime>

#include "common/clock.h"

namespace bbs {
namespace {

// Dates after 2038 need the system's seconds in 64 bits (the build asks a
// 32-bit C library for them with _TIME_BITS=64).
static_assert(sizeof(time_t) >= 8, "time_t must be 64-bit");
static_assert(sizeof(timespec::tv_sec) >= 8, "timespec seconds must be 64-bit");

class RealClock : public Clock {
 public:
  CivilTime Now() override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The time zone's rules give the offset from UTC at this moment; the
    // date is counted from the seconds here.
    tm local{};
    const long utc_offset = localtime_r(&now.tv_sec, &local) != nullptr ? local.tm_gmtoff : 0;
    return CivilTimeAt(now.tv_sec, utc_offset, static_cast<int>(now.tv_nsec / 10'000'000));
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
