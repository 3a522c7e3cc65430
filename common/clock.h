// The clock seam and the date and time texts.
#pragma once

#include <cstdint>
#include <string>

namespace bbs {

// A local civil time to hundredths of a second.
struct CivilTime {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The local date and time of day.
  virtual CivilTime Now() = 0;
  // Seconds on a steady clock, for waits; only differences matter.
  virtual double SteadySeconds() = 0;
  // Waits the given number of seconds (relative sleep).
  virtual void Sleep(double seconds) = 0;
};

// The process's real clock (local time zone).
Clock& SystemClock();

// The civil time (proleptic Gregorian calendar) at `seconds` after
// 1970-01-01 00:00:00 UTC in a zone `utc_offset` seconds east of UTC, with
// the hundredths given: the real clock's reading of the system's seconds.
CivilTime CivilTimeAt(std::int64_t seconds, std::int64_t utc_offset, int hundredths);

// Date text MM-DD-YYYY: 7 March 1993 -> "03-07-1993".
std::string DateText(const CivilTime& time);
// Time text HH:MM:SS, the seconds rounded by the hundredths (50 or more add
// one), carried into minutes and hours.
std::string TimeText(const CivilTime& time);

}  // namespace bbs
