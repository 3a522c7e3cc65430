// Standard output, for what a program prints there instead of a run (its
// help, its version, a dry run's lines, a listing).
#pragma once

#include <string_view>

#include "common/error.h"
#include "common/standard_error.h"

namespace bbs {

// Writes `text` on standard output and flushes it, so that a failure is seen
// before the program ends. Returns kOk, or, when the text could not be
// written whole (a full disk, a closed output), tells standard error why and
// returns kTrapped:
//   "tov: write error: No space left on device"
ExitStatus PrintOnStandardOutput(const ProgramName& program, std::string_view text);

}  // namespace bbs
