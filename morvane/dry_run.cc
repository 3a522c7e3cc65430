/*
 * Runs the real city update over an in-memory overlay, with a silent console, and streams the
 * log's bytes to the caller's sink. The gathering overload calls the streaming one with a sink
 * that appends to a string.
 */
#include "morvane/dry_run.h"

#include <memory>

#include "common/command_run.h"
#include "common/console.h"
#include "common/fatal_report.h"
#include "common/platform.h"
#include "common/speaker.h"
#include "common/terminal.h"
#include "morvane/file_plan.h"
#include "morvane/morvane_run.h"
#include "morvane/overlay_file_system.h"
#include "morvane/program_name.h"

namespace bbs::morvane {

ExitStatus DryRun(FileSystem& file_system, Clock& clock, const OverlayFileSystem::Sink& log_gain,
                  DirectoryLock& lock) {
  OverlayFileSystem overlay(file_system);
  const std::string log(kLogFileName);
  overlay.Stream(log, log_gain);
  Console console(std::make_unique<NullDisplay>(), std::make_unique<SilentSpeaker>());
  BuiltInInterpreter interpreter(overlay);
  Platform platform{overlay, clock, console, interpreter, lock};
  const ExitStatus status = Run(platform, Notices::kNone);
  try {
    // Run has already returned, so its error trap cannot handle a failure raised here; it is
    // reported on this console and replaces the run's own status.
    overlay.FinishStream(log);
  } catch (const Failure& failure) {
    FatalErrorReport(console, failure, kProgramName);
    return ExitStatus::kFatal;
  }
  return status;
}

DryRunOutcome DryRun(FileSystem& file_system, Clock& clock) {
  DryRunOutcome outcome{};
  outcome.status =
      DryRun(file_system, clock, [&outcome](std::string_view bytes) { outcome.log_gain += bytes; });
  return outcome;
}

}  // namespace bbs::morvane
