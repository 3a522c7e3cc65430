// The city updater's one error trap: every failure of a run ends here. It
// warns on the screen, appends one error entry and the blank line to the run
// log and ends the run; it never retries. A failure inside the trap ends the
// run with the fatal error report instead (common/run_trapped.h).
#pragma once

#include <string>

#include "common/error.h"
#include "common/platform.h"
#include "common/standard_error.h"
#include "morvane/run_log.h"

namespace bbs {
class Files;
}

namespace bbs::morvane {

// "morvane" before its lines on standard error, "MORVANE" in the fatal error
// report.
inline constexpr ProgramName kProgramName{"morvane", "MORVANE"};

// Handles `failure`, raised while the run was in `stage`. Closes every file
// of `files`. Returns kTrapped; a failure on the way is raised (one inside
// the trap). The notice below goes to standard error, on a terminal too,
// below the finished picture.
ExitStatus TrapFailure(Platform& platform, Files& files, const Failure& failure, RunStage stage);

// The line for standard error (after the program's name). It names the files
// as they are on the disk; a general failure carries its place as
// FailureText (common/error.h) tells it:
//   "morvane.dat not found; see morvane.log"
//   "morvane.dat not found: it is a socket; see morvane.log"
//   "untrapped error 62: Input past end of file (morvane.dat, line 12: no city); see morvane.log"
//   "untrapped error 75: Path/File access error (USERS: Is a directory); see morvane.log"
std::string TrapNotice(ErrorEntry entry, const Failure& failure);

}  // namespace bbs::morvane
