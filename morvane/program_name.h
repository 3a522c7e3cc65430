// The city updater's name on standard error and in the fatal error report.
#pragma once

#include "common/standard_error.h"

namespace bbs::morvane {

// "morvane" before its lines on standard error, "MORVANE" in the fatal error
// report.
inline constexpr ProgramName kProgramName{"morvane", "MORVANE"};

}  // namespace bbs::morvane
