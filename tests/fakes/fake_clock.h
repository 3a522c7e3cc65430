// A clock for unit tests: the civil time is whatever the test sets, the
// steady time moves only when the test advances it or the code sleeps.
#pragma once

#include "common/clock.h"

namespace bbs {

class FakeClock : public Clock {
 public:
  void Set(CivilTime time) { now_ = time; }
  void Advance(double seconds) { steady_seconds_ += seconds; }
  // Sum of every Sleep so far, in seconds.
  double total_slept() const { return total_slept_; }

  CivilTime Now() override { return now_; }
  double SteadySeconds() override { return steady_seconds_; }
  // Returns at once; the steady time moves on by the seconds asked for.
  void Sleep(double seconds) override;

 private:
  CivilTime now_;
  double steady_seconds_ = 0;
  double total_slept_ = 0;
};

}  // namespace bbs
