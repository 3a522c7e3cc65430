// tov: writes the board's directory bulletin from its user file.
#include <string>
#include <string_view>

#include "common/code_page_437.h"
#include "common/error.h"
#include "common/standard_error.h"
#include "common/standard_output.h"
#include "common/system/process_platform.h"
#include "tov/arguments.h"
#include "tov/dry_run.h"
#include "tov/error_trap.h"
#include "tov/tov_run.h"
#include "tov/usage.h"

namespace {

// A dry run prints the bulletin the run would write, then the log entry it
// would append, on standard output; on a terminal in UTF-8 and with no
// picture. Output that cannot be written ends it with status 1 whatever the
// run's status; nothing more is printed after it. It holds the directory's
// lock, so that what it reads is not being changed by a run; an interrupt
// ends it at once, as nothing is written.
int DryRunToStandardOutput(const std::string& command_line) {
  const bbs::ProcessEnvironment environment = bbs::ReadProcessEnvironment();
  // Told at once: a dry run shows no picture.
  for (const std::string& line : bbs::EnvironmentWarnings(environment, bbs::tov::kProgramName)) {
    bbs::TellOnStandardError(bbs::tov::kProgramName, line);
  }
  if (!environment.comspec.empty()) {
    bbs::TellOnStandardError(bbs::tov::kProgramName,
                             bbs::tov::BuiltInSortNote(environment.comspec));
  }
  bbs::ProcessSeams seams = bbs::BareProcessSeams(environment);
  const bool on_terminal = environment.output_is_terminal;
  bbs::ExitStatus printed = bbs::ExitStatus::kOk;
  const bbs::ExitStatus status = bbs::tov::DryRun(
      seams.file_system, seams.clock, command_line,
      [&printed, on_terminal](std::string_view bytes) {
        if (printed != bbs::ExitStatus::kOk) return;
        printed = bbs::PrintOnStandardOutput(bbs::tov::kProgramName,
                                             on_terminal ? bbs::ToUtf8(bytes) : bytes);
      },
      *seams.directory_lock);
  if (printed != bbs::ExitStatus::kOk) return static_cast<int>(printed);
  return static_cast<int>(status);
}

}  // namespace

int main(int argc, char** argv) {
  bbs::IgnoreWriteSignals();
  const bbs::tov::Arguments arguments = bbs::tov::ReadArguments(argc, argv);
  switch (arguments.action) {
    case bbs::tov::Arguments::Action::kHelp:
      return static_cast<int>(
          bbs::PrintOnStandardOutput(bbs::tov::kProgramName, bbs::tov::UsageText()));
    case bbs::tov::Arguments::Action::kVersion:
      return static_cast<int>(
          bbs::PrintOnStandardOutput(bbs::tov::kProgramName, bbs::tov::VersionText()));
    case bbs::tov::Arguments::Action::kUsageError:
      bbs::TellOnStandardError(bbs::tov::kProgramName, arguments.complaint);
      return static_cast<int>(bbs::ExitStatus::kUsage);
    case bbs::tov::Arguments::Action::kDryRun:
      // Without KeepFreedMemory: the files a dry run keeps grow in memory,
      // and the blocks they leave behind go back to the system.
      return DryRunToStandardOutput(arguments.command_line);
    case bbs::tov::Arguments::Action::kRun:
      break;
  }
  bbs::KeepFreedMemory();
  bbs::CatchInterrupts();
  bbs::ExitStatus status;
  {
    bbs::ProcessPlatform process(bbs::ReadProcessEnvironment(), bbs::tov::kProgramName);
    status = bbs::tov::Run(process.platform(), arguments.command_line).status;
  }  // the terminal is left complete before the process ends by its signal
  if (status == bbs::ExitStatus::kInterrupted) bbs::EndByInterrupt();
  return static_cast<int>(status);
}
