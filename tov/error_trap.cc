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
  console.Refresh(DrawTiming::kNow);  // before the log, which may wait
  TellOnStandardError(kProgramName, console, Audience::kWhenScreenUnseen, FailureText(failure));
  LogFacts facts;
  facts.error = failure.number();
  WriteLogEntry(files, platform.clock, LogKind::kOtherError, facts);
  files.CloseAll();
  console.Finish();
  return ExitStatus::kTrapped;
}

}  // namespace bbs::tov
