/*
 * Calls the real Run on a Platform that keeps the caller's clock and lock but swaps in an overlay
 * file system, silent console and built-in interpreter.
 */
#include "morvane/dry_run.h"

#include <memory>

#include "common/command_run.h"
#include "common/console.h"
#include "common/platform.h"
#include "common/speaker.h"
#include "common/terminal.h"
#include "morvane/file_plan.h"
#include "morvane/morvane_run.h"

namespace bbs::morvane {

ExitStatus DryRun(FileSystem& file_system, Clock& clock, const DryRunFileSystem::Sink& log_gain,
                  DirectoryLock& lock) {
  DryRunFileSystem dry_run_files(file_system);
  dry_run_files.Stream(std::string(kLogFileName), log_gain);
  Console console(std::make_unique<NullDisplay>(), std::make_unique<SilentSpeaker>());
  // Shares the overlay with the platform, so Run's check after the erase looks at the files the
  // command acted on.
  BuiltInInterpreter interpreter(dry_run_files);
  Platform platform{dry_run_files, clock, console, interpreter, lock};
  return Run(platform);
}

DryRunOutcome DryRun(FileSystem& file_system, Clock& clock) {
  DryRunOutcome outcome{};
  // Passes no lock, so the declaration's default, NoDirectoryLock(), applies.
  outcome.status =
      DryRun(file_system, clock, [&outcome](std::string_view bytes) { outcome.log_gain += bytes; });
  return outcome;
}

}  // namespace bbs::morvane
