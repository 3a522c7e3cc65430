/*
 * Holds a run's two answers to a Failure: one repair while tov.prm is being opened, and an orderly
 * end for the others. The first returns once the opening succeeds, or throws. The second shows the
 * error, logs it and closes the files, in that order.
 */
#include "tov/error_trap.h"

#include "common/console.h"
#include "common/files.h"
#include "common/run_trapped.h"
#include "common/standard_error.h"
#include "tov/parameters.h"
#include "tov/progress_messages.h"
#include "tov/tov_log.h"

namespace bbs::tov {

void OpenParameterFileWithRecovery(Files& files) {
  // The flag turns true only after a pass that wrote the defaults, so a second kFileNotFound is
  // rethrown instead of repeating the repair for ever.
  for (bool defaults_written = false;; defaults_written = true) {
    try {
      OpenParameterFile(files);
      return;
    } catch (const Failure& failure) {
      if (failure.number() != ErrorNumber::kFileNotFound || defaults_written) throw;
    }
    try {
      WriteDefaultParameterFile(files);
    } catch (const Failure& failure) {
      throw FailureInTrap{failure};
    }
  }
}

ExitStatus TrapFailure(Platform& platform, Files& files, const Failure& failure) {
  Console& console = platform.console;
  console.Beep();
  ShowErrorNumber(console, failure.number());
  // The picture is complete: finished before the log, which may wait, and
  // before the diagnostic, which a terminal shows below it.
  console.Finish();
  TellOnStandardError(kProgramName, console, Audience::kAlways, FailureText(failure));
  LogFacts facts;
  facts.error = failure.number();
  WriteLogEntry(files, platform.clock, LogKind::kOtherError, facts);
  files.CloseAll();
  return ExitStatus::kTrapped;
}

}  // namespace bbs::tov
