#pragma once

#include <string_view>

#include "common/error.h"

namespace bbs {

class Console;

// The fatal error report, for a failure that no error trap can take (one
// raised while the trap itself runs): a line end, the error's message, the
// location text and a line end on the console. When the console is not a
// terminal the same line goes to standard error. The caller then closes its
// files and ends with ExitStatus::kFatal.
//   "Permission denied in TOV (tov.log)"
void FatalErrorReport(Console& console, const Failure& failure, std::string_view program);

// The location text of the report: " in PROGRAM", and " (FILE)" when the
// failure names a file.
std::string FatalLocationText(const Failure& failure, std::string_view program);

}  // namespace bbs
