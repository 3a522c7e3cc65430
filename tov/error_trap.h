// The bulletin generator's one error trap. It makes one repair: a missing
// tov.prm is written with its defaults and opened again. Every other failure
// of a run takes the general error path: a beep, the error number on the
// screen and on standard error, the log entry
// of kind 4, every file closed, and the run ends; it never retries. A
// failure while the trap itself runs ends the run with the fatal error
// report instead (common/run_trapped.h).
#pragma once

#include "common/error.h"
#include "common/platform.h"
#include "common/standard_error.h"

namespace bbs {
class Files;
}  // namespace bbs

namespace bbs::tov {

// "tov" before its lines on standard error, "TOV" in the fatal error report.
inline constexpr ProgramName kProgramName{"tov", "TOV"};

// Opens tov.prm with the repair: when it is missing, the default file is
// written and the opening tried again. A second "file not found", like every
// other failure of the opening, is raised for the general error path; a
// failure while writing the defaults is thrown as a FailureInTrap.
void OpenParameterFileWithRecovery(Files& files);

// The general error path for `failure`. Returns kTrapped; a failure on the
// way is raised (one inside the trap). Standard error is told the failure
// (FailureText in common/error.h), on a terminal below the finished picture:
//   "tov: error 75: Path/File access error (USERS: Is a directory)"
ExitStatus TrapFailure(Platform& platform, Files& files, const Failure& failure);

}  // namespace bbs::tov
