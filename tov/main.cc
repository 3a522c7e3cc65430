// tov: writes the board's directory bulletin from its user file.
#include <malloc.h>

#include "common/command_line.h"
#include "common/error.h"
#include "common/process_platform.h"
#include "common/standard_error.h"
#include "common/standard_output.h"
#include "tov/arguments.h"
#include "tov/error_trap.h"
#include "tov/tov_run.h"
#include "tov/usage.h"

namespace {

// The memory of the built-in sort's line list, once freed, is kept for the
// user list and the bulletin's text that come next rather than handed back to
// the system and taken again page by page (about 220 fewer first touches of a
// page): a run's large blocks come from the heap, which is not trimmed below
// this size.
constexpr int kLargeBlockLimit = 32 * 1024 * 1024;

// Only where the C library takes these settings (not on Windows).
void KeepFreedMemory() {
#ifdef M_MMAP_THRESHOLD
  mallopt(M_MMAP_THRESHOLD, kLargeBlockLimit);
  mallopt(M_TRIM_THRESHOLD, 2 * kLargeBlockLimit);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  bbs::IgnoreBrokenPipes();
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
  KeepFreedMemory();
  bbs::CatchInterrupts();
  bbs::ExitStatus status;
  {
    bbs::ProcessPlatform process(bbs::ReadProcessEnvironment());
    status = bbs::tov::Run(process.platform(), bbs::CommandLineText(argc, argv));
  }  // the terminal is left complete before the process ends by its signal
  if (status == bbs::ExitStatus::kInterrupted) bbs::EndByInterrupt();
  return static_cast<int>(status);
}
