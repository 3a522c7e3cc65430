#pragma once

#include <string>

#include "common/error.h"
#include "common/standard_error.h"

namespace bbs {

class Console;
class Files;

// The fatal error report, for a failure that no error trap can take (one
// raised while the trap itself runs): a line end, the error's message, the
// location text and a line end on the console. The same report goes to
// standard error (on a terminal below the finished picture), there with the
// file shown by ShownName and the system's reason beside it for a failure of
// the system. FatalEnd below is the run's end that makes it.
//   screen:          "Path/File access error in TOV (tov.log)"
//   standard error:  "tov: Path/File access error in TOV (tov.log: Is a directory)"
void FatalErrorReport(Console& console, const Failure& failure, const ProgramName& program);

// The fatal end of a run: the report, then every file of `files` closed (a
// failure there is passed over: nothing more can be reported). Returns
// ExitStatus::kFatal.
ExitStatus FatalEnd(Console& console, Files& files, const Failure& failure,
                    const ProgramName& program);

// The location text of the report on the screen: " in PROGRAM", and
// " (FILE)" when the failure names a file.
std::string FatalLocationText(const Failure& failure, const ProgramName& program);

// The report's line for standard error, without the program's prefix.
std::string FatalReportLine(const Failure& failure, const ProgramName& program);

}  // namespace bbs
