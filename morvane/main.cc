// morvane, the city updater: applies morvane.dat to the user file.
#include <cstdio>
#include <memory>

#include "common/clock.h"
#include "common/command_run.h"
#include "common/console.h"
#include "common/file_system.h"
#include "common/platform.h"
#include "morvane/morvane_run.h"
#include "morvane/usage.h"

int main(int argc, char** argv) {
  if (const auto information = bbs::morvane::InformationRequested(argc, argv)) {
    std::fputs(information->c_str(), stdout);
    return 0;
  }
  bbs::Clock& clock = bbs::SystemClock();
  const std::unique_ptr<bbs::Console> console = bbs::Console::ForProcess(clock);
  bbs::Platform platform{bbs::RealFileSystem(), clock, *console, bbs::SystemCommandInterpreter()};
  return static_cast<int>(bbs::morvane::Run(platform));
}
