// morvane, the city updater: applies morvane.dat to the user file.
#include <string>
#include <string_view>

#include "common/standard_error.h"
#include "common/standard_output.h"
#include "common/system/process_platform.h"
#include "morvane/dry_run.h"
#include "morvane/error_trap.h"
#include "morvane/morvane_run.h"
#include "morvane/usage.h"

namespace {

// The log lines of a dry run go to standard output as the log would get them,
// while the run goes on; standard error tells what the run's would. Output that cannot be written
// ends the dry run with status 1 whatever the run's status; nothing more is printed after it. It
// holds the directory's lock, so that what it reads is not being changed by
// a run; an interrupt ends it at once, as nothing is written.
int DryRunToStandardOutput() {
  const bbs::ProcessEnvironment environment = bbs::ReadProcessEnvironment();
  // Told at once: a dry run shows no picture.
  for (const std::string& line :
       bbs::EnvironmentWarnings(environment, bbs::morvane::kProgramName)) {
    bbs::TellOnStandardError(bbs::morvane::kProgramName, line);
  }
  bbs::ProcessSeams seams = bbs::BareProcessSeams(environment);
  bbs::ExitStatus printed = bbs::ExitStatus::kOk;
  const bbs::ExitStatus status = bbs::morvane::DryRun(
      seams.file_system, seams.clock,
      [&printed](std::string_view bytes) {
        if (printed != bbs::ExitStatus::kOk) return;
        printed = bbs::PrintOnStandardOutput(bbs::morvane::kProgramName, bytes);
      },
      *seams.directory_lock);
  if (printed != bbs::ExitStatus::kOk) return static_cast<int>(printed);
  return static_cast<int>(status);
}

}  // namespace

int main(int argc, char** argv) {
  bbs::IgnoreWriteSignals();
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
  bbs::CatchInterrupts();
  bbs::ExitStatus status;
  {
    bbs::ProcessPlatform process(bbs::ReadProcessEnvironment(), bbs::morvane::kProgramName);
    status = bbs::morvane::Run(process.platform());
  }  // the terminal is left complete before the process ends by its signal
  if (status == bbs::ExitStatus::kInterrupted) bbs::EndByInterrupt();
  return static_cast<int>(status);
}
