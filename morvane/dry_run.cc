#include "morvane/dry_run.h"

#include <memory>

#include "common/command_run.h"
#include "common/console.h"
#include "common/fatal_report.h"
#include "common/platform.h"
#include "common/speaker.h"
#include "common/terminal.h"
#include "morvane/error_trap.h"
#include "morvane/file_plan.h"
#include "morvane/morvane_run.h"
#include "morvane/overlay_file_system.h"

namespace bbs::morvane {

DryRunOutcome DryRun(FileSystem& file_system, Clock& clock, DirectoryLock& lock) {
  OverlayFileSystem overlay(file_system);
  Console console(std::make_unique<NullDisplay>(), std::make_unique<SilentSpeaker>());
  BuiltInInterpreter interpreter(overlay);
  Platform platform{overlay, clock, console, interpreter, lock};
  DryRunOutcome outcome{Run(platform, Notices::kNone), {}};
  try {
    outcome.log_gain = overlay.WrittenPart(std::string(kLogFileName));
  } catch (const Failure& failure) {
    FatalErrorReport(console, failure, kProgramName);
    outcome.status = ExitStatus::kFatal;
  }
  return outcome;
}

}  // namespace bbs::morvane
