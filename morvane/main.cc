// morvane, the city updater: applies morvane.dat to the user file.
#include <string>

#include "common/clock.h"
#include "common/file_system.h"
#include "common/process_platform.h"
#include "common/standard_error.h"
#include "common/standard_output.h"
#include "morvane/dry_run.h"
#include "morvane/error_trap.h"
#include "morvane/morvane_run.h"
#include "morvane/usage.h"

namespace {

// The log lines of a dry run go to standard output as the log would get them.
// Output that cannot be written ends the dry run with status 1 whatever the
// run's status.
int DryRunToStandardOutput() {
  const bbs::morvane::DryRunOutcome outcome =
      bbs::morvane::DryRun(bbs::RealFileSystem(), bbs::SystemClock());
  const bbs::ExitStatus printed =
      bbs::PrintOnStandardOutput(bbs::morvane::kProgramName, outcome.log_gain);
  if (printed != bbs::ExitStatus::kOk) return static_cast<int>(printed);
  return static_cast<int>(outcome.status);
}

}  // namespace

int main(int argc, char** argv) {
  bbs::IgnoreBrokenPipes();
  const bbs::morvane::Request request = bbs::morvane::ReadCommandLine(argc, argv);
  switch (request.action) {
    case bbs::morvane::Action::kPrintHelp:
    case bbs::morvane::Action::kPrintVersion:
      return static_cast<int>(bbs::PrintOnStandardOutput(bbs::morvane::kProgramName, request.text));
    case bbs::morvane::Action::kRefuse:
      bbs::TellOnStandardError(bbs::morvane::kProgramName, request.text);
      return static_cast<int>(bbs::ExitStatus::kUsage);
    case bbs::morvane::Action::kDryRun:
      return DryRunToStandardOutput();
    case bbs::morvane::Action::kRun:
      break;
  }
  bbs::ProcessPlatform process(bbs::ReadProcessEnvironment());
  return static_cast<int>(bbs::morvane::Run(process.platform()));
}
