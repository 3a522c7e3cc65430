// morvane, the city updater: applies morvane.dat to the user file.
#include <csignal>
#include <cstdio>
#include <memory>

#include "common/clock.h"
#include "common/command_run.h"
#include "common/console.h"
#include "common/file_system.h"
#include "common/platform.h"
#include "morvane/dry_run.h"
#include "morvane/morvane_run.h"
#include "morvane/usage.h"

namespace {

// The log lines of a dry run go to standard output as the log would get them.
int DryRunToStandardOutput() {
  const bbs::morvane::DryRunOutcome outcome =
      bbs::morvane::DryRun(bbs::RealFileSystem(), bbs::SystemClock());
  const std::string& text = outcome.log_gain;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fputs("morvane: the dry run's lines could not be written to standard output\n", stderr);
    return static_cast<int>(bbs::ExitStatus::kFatal);
  }
  return static_cast<int>(outcome.status);
}

}  // namespace

int main(int argc, char** argv) {
  // A reader of a pipe that went away makes the write fail (an I/O error,
  // trapped and logged) instead of ending the program unlogged.
  std::signal(SIGPIPE, SIG_IGN);
  const bbs::morvane::Request request = bbs::morvane::ReadCommandLine(argc, argv);
  switch (request.action) {
    case bbs::morvane::Action::kPrintHelp:
    case bbs::morvane::Action::kPrintVersion:
      std::fputs(request.text.c_str(), stdout);
      return 0;
    case bbs::morvane::Action::kRefuse:
      std::fputs(request.text.c_str(), stderr);
      return static_cast<int>(bbs::ExitStatus::kUsage);
    case bbs::morvane::Action::kDryRun:
      return DryRunToStandardOutput();
    case bbs::morvane::Action::kRun:
      break;
  }
  bbs::Clock& clock = bbs::SystemClock();
  const std::unique_ptr<bbs::Console> console = bbs::Console::ForProcess(clock);
  bbs::Platform platform{bbs::RealFileSystem(), clock, *console, bbs::SystemCommandInterpreter()};
  return static_cast<int>(bbs::morvane::Run(platform));
}
