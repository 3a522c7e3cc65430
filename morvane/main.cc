// morvane, the city updater: applies morvane.dat to the user file.
#include <cstdio>
#include <string>

#include "common/clock.h"
#include "common/file_system.h"
#include "common/process_platform.h"
#include "common/standard_error.h"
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
    bbs::TellOnStandardError(
        "morvane: the dry run's lines could not be written to standard output");
    return static_cast<int>(bbs::ExitStatus::kFatal);
  }
  return static_cast<int>(outcome.status);
}

}  // namespace

int main(int argc, char** argv) {
  bbs::IgnoreBrokenPipes();
  const bbs::morvane::Request request = bbs::morvane::ReadCommandLine(argc, argv);
  switch (request.action) {
    case bbs::morvane::Action::kPrintHelp:
    case bbs::morvane::Action::kPrintVersion:
      std::fputs(request.text.c_str(), stdout);
      return 0;
    case bbs::morvane::Action::kRefuse:
      bbs::TellOnStandardError(request.text);
      return static_cast<int>(bbs::ExitStatus::kUsage);
    case bbs::morvane::Action::kDryRun:
      return DryRunToStandardOutput();
    case bbs::morvane::Action::kRun:
      break;
  }
  bbs::ProcessPlatform process(bbs::ReadProcessEnvironment());
  return static_cast<int>(bbs::morvane::Run(process.platform()));
}
