// The fuzz target's own model of the bulletin's title line, written apart
// from the program's rule so that the target checks the program against it.
// A unit test (tov/bulletin_test.cc) holds it against the program's rule, so
// a change of either fails the test run, not only a fuzzing run.
#pragma once

#include <cmath>
#include <cstddef>

namespace bbs::fuzz {

// The title's column: (80 - L) / 2, a half going to the even neighbour.
inline std::size_t CentringColumn(std::size_t length) {
  const double column = (80.0 - static_cast<double>(length)) / 2;
  double nearest = std::round(column);
  if (std::fabs(column - nearest) == 0.5) nearest = 2 * std::round(column / 2);
  return static_cast<std::size_t>(nearest);
}

}  // namespace bbs::fuzz
