// tov: writes the board's directory bulletin from its user file.
#include "common/command_line.h"
#include "common/error.h"
#include "common/standard_error.h"
#include "common/standard_output.h"
#include "common/system/process_platform.h"
#include "tov/arguments.h"
#include "tov/program_name.h"
#include "tov/tov_run.h"
#include "tov/usage.h"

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
    case bbs::tov::Arguments::Action::kRun:
      break;
  }
  bbs::KeepFreedMemory();
  bbs::CatchInterrupts();
  bbs::ExitStatus status;
  {
    bbs::ProcessPlatform process(bbs::ReadProcessEnvironment(), bbs::tov::kProgramName);
    status = bbs::tov::Run(process.platform(), bbs::CommandLineText(argc, argv));
  }  // the terminal is left complete before the process ends by its signal
  if (status == bbs::ExitStatus::kInterrupted) bbs::EndByInterrupt();
  return static_cast<int>(status);
}
