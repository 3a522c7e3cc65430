#pragma once

#include <string_view>

#include "common/error.h"

namespace bbs {

class Console;
class Files;

// The fatal error report, for a failure that no error trap can take (one
// raised while the trap itself runs): a line end, the error's message, the
// location text and a line end on the console. When the console is not a
// terminal the same line goes to standard error. FatalEnd below is the run's
// end that makes it.
//   "Permission denied in TOV (tov.log)"
void FatalErrorReport(Console& console, const Failure& failure, std::string_view program);

// The fatal end of a run: the report, then every file of `files` closed (a
// failure there is passed over: nothing more can be reported). Returns
// ExitStatus::kFatal.
ExitStatus FatalEnd(Console& console, Files& files, const Failure& failure,
                    std::string_view program);

// The location text of the report: " in PROGRAM", and " (FILE)" when the
// failure names a file.
std::string FatalLocationText(const Failure& failure, std::string_view program);

}  // namespace bbs
