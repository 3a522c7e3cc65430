#include "common/standard_error.h"

#include <cstdio>

#include "common/console.h"

namespace bbs {

void TellOnStandardError(const Console& console, Audience audience, std::string_view line) {
  if (audience == Audience::kWhenScreenUnseen && console.ShowsOnTerminal()) return;
  TellOnStandardError(line);
}

// The line and its end in one call: standard error is unbuffered, and one
// write keeps the line whole beside another process's output.
void TellOnStandardError(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

}  // namespace bbs
