/*
 * Runs the ordinary Run with a DryRunFileSystem in place of the given file system, then hands what
 * it wrote to a sink. The log's bytes are gathered while the run goes on, and the bulletin is
 * fetched by its name once Run has returned. The shorter overload passes a sink that appends both
 * to one string.
 */
#include "tov/dry_run.h"

#include <memory>

#include "common/command_run.h"
#include "common/console.h"
#include "common/platform.h"
#include "common/shown_name.h"
#include "common/speaker.h"
#include "common/terminal.h"
#include "tov/file_plan.h"
#include "tov/tov_run.h"

namespace bbs::tov {

ExitStatus DryRun(FileSystem& file_system, Clock& clock, std::string_view command_line,
                  const DryRunFileSystem::Sink& output, DirectoryLock& lock) {
  DryRunFileSystem dry_run_files(file_system);
  // One entry, a few lines: held until the bulletin, written before it, is
  // out.
  std::string log_gain;
  dry_run_files.Stream(std::string(kLogFileName),
                       [&log_gain](std::string_view bytes) { log_gain += bytes; });
  Console console(std::make_unique<NullDisplay>(), std::make_unique<SilentSpeaker>());
  // Built over the dry run's files, so that the sort works on the work files kept there.
  BuiltInInterpreter interpreter(dry_run_files);
  Platform platform{dry_run_files, clock, console, interpreter, lock};
  const RunEnd end = Run(platform, command_line, RunKind::kDry);
  // An empty name means that the run wrote no bulletin.
  if (!end.bulletin.empty()) dry_run_files.HandOnWritten(end.bulletin, output);
  if (!log_gain.empty()) output(log_gain);
  return end.status;
}

DryRunOutcome DryRun(FileSystem& file_system, Clock& clock, std::string_view command_line) {
  DryRunOutcome outcome{};
  outcome.status = DryRun(file_system, clock, command_line,
                          [&outcome](std::string_view bytes) { outcome.output += bytes; });
  return outcome;
}

std::string BuiltInSortNote(std::string_view comspec) {
  return "COMSPEC is set: this dry run sorts with the built-in sort; the run sorts through '" +
         ShownTypedText(comspec) + "', whose order may differ";
}

}  // namespace bbs::tov
