// tov: writes the board's directory bulletin from its user file.
#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <memory>

#include "common/clock.h"
#include "common/command_line.h"
#include "common/command_run.h"
#include "common/console.h"
#include "common/error.h"
#include "common/file_system.h"
#include "common/platform.h"
#include "tov/arguments.h"
#include "tov/tov_run.h"

namespace {

constexpr const char* kUsage =
    "Usage: tov [WEEKDAY]\n"
    "Writes the board's directory bulletin: every active user of the user file,\n"
    "by surname, with city, in two columns under a title and a date stamp.\n"
    "\n"
    "  WEEKDAY     run only on this day of the week (1 = Sunday ... 7 = Saturday);\n"
    "              on any other day tov logs that and stops. The number may be\n"
    "              written 2, 2.0, 02 or &H2; any other value is a usage error\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Files, in the working directory:\n"
    "  tov.prm            user file name, bulletin file name, title, minimum\n"
    "                     security level, SYSOP level (written with defaults\n"
    "                     USERS, BULLET7, BBS User's Directory, 5, 10 when missing)\n"
    "  USERS              user file of 128-byte records, read (created empty when\n"
    "                     missing)\n"
    "  BULLET7            the bulletin, written anew\n"
    "  tov.log            run log, appended to\n"
    "  tmpuser, tmpuser2  work files, removed after a complete run\n"
    "\n"
    "Exit status: 0 when the bulletin was written, the weekday did not match or\n"
    "the user file was empty; 1 when an error ended the run (shown and logged);\n"
    "2 when an error came while the error itself was being handled; 64 when the\n"
    "command line is not one tov takes (an unknown option, a WEEKDAY that is not\n"
    "a whole number from 1 to 7): then nothing is read, written or shown.\n";

// The memory of the built-in sort's large buffers, once freed, is kept for
// the lists loaded next rather than handed back to the system and taken
// again page by page: a run's large blocks come from the heap, which is not
// trimmed below this size.
constexpr int kLargeBlockLimit = 32 * 1024 * 1024;

void KeepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, kLargeBlockLimit);
  mallopt(M_TRIM_THRESHOLD, 2 * kLargeBlockLimit);
}

}  // namespace

int main(int argc, char** argv) {
  // A reader of a pipe that went away makes the write fail (an I/O error,
  // trapped and logged) instead of ending the program unlogged.
  std::signal(SIGPIPE, SIG_IGN);
  const bbs::tov::Arguments arguments = bbs::tov::ReadArguments(argc, argv);
  switch (arguments.action) {
    case bbs::tov::Arguments::Action::kHelp:
      std::fputs(kUsage, stdout);
      return 0;
    case bbs::tov::Arguments::Action::kVersion:
      std::puts("tov 3.2");
      return 0;
    case bbs::tov::Arguments::Action::kUsageError:
      std::fprintf(stderr, "%s\n", arguments.complaint.c_str());
      return static_cast<int>(bbs::ExitStatus::kUsage);
    case bbs::tov::Arguments::Action::kRun:
      break;
  }
  KeepFreedMemory();
  bbs::Clock& clock = bbs::SystemClock();
  std::unique_ptr<bbs::Console> console = bbs::Console::ForProcess(clock);
  bbs::Platform platform{bbs::RealFileSystem(), clock, *console,
                         bbs::SystemCommandInterpreter()};
  return static_cast<int>(bbs::tov::Run(platform, bbs::CommandLineText(argc, argv)));
}
