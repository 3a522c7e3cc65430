/*
 * A sleep adds its seconds to both counters; zero or less changes nothing.
 */
#include "tests/fakes/fake_clock.h"

namespace bbs {

void FakeClock::Sleep(double seconds) {
  if (seconds <= 0) return;
  steady_seconds_ += seconds;
  total_slept_ += seconds;
}

}  // namespace bbs
