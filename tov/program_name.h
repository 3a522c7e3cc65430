// The bulletin generator's name on standard error and in the fatal error report.
#pragma once

#include "common/standard_error.h"

namespace bbs::tov {

// "tov" before its lines on standard error, "TOV" in the fatal error report.
inline constexpr ProgramName kProgramName{"tov", "TOV"};

}  // namespace bbs::tov
