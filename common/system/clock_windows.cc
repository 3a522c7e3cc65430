// The process's real clock (SystemClock in clock.h) on Windows: the local
// time of the system, its performance counter, and relative sleeps.
#include <windows.h>

#include <cmath>

#include "common/clock.h"

namespace bbs {
namespace {

class RealClock : public Clock {
 public:
  CivilTime Now() override {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    CivilTime time;
    time.year = local.wYear;
    time.month = local.wMonth;
    time.day = local.wDay;
    time.hour = local.wHour;
    time.minute = local.wMinute;
    time.second = local.wSecond;
    time.hundredths = local.wMilliseconds / 10;
    return time;
  }

  double SteadySeconds() override {
    LARGE_INTEGER count{};
    LARGE_INTEGER frequency{};
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
  }

  // A relative sleep that never reads a clock, so that it also ends when the
  // clock is frozen (as in the end-to-end runs).
  void Sleep(double seconds) override {
    if (!(seconds > 0)) return;
    const double milliseconds = std::ceil(seconds * 1000);
    ::Sleep(milliseconds > 0xFFFFFFF0 ? 0xFFFFFFF0 : static_cast<DWORD>(milliseconds));
  }
};

}  // namespace

Clock& SystemClock() {
  static RealClock clock;
  return clock;
}

}  // namespace bbs
