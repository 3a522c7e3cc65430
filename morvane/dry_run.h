// A dry run: the very city update, over the files as they stand, that
// changes nothing. It runs over a dry run's file system (what it writes is
// kept in memory and seen by its later reads), the screen shows nothing, and
// morvane.dat is "removed" by the built-in command interpreter over that
// file system; COMSPEC is never started. The lines for morvane.log are
// handed on as the run writes them, so the memory a dry run takes does not
// grow with the batch. Standard error tells what the run's would: the
// warnings and the diagnostic of a file that ends the run (the lines of a
// write that fails cannot arise, as nothing is written).
#pragma once

#include <string>

#include "common/directory_lock.h"
#include "common/dry_run_file_system.h"
#include "common/error.h"

namespace bbs {
class Clock;
class FileSystem;
}  // namespace bbs

namespace bbs::morvane {

struct DryRunOutcome {
  ExitStatus status;     // the status the run would end with
  std::string log_gain;  // the bytes morvane.log would gain, line ends included
};

// Hands the bytes morvane.log would gain, line ends included, to `log_gain`
// in order, and returns the status the run would end with. Holds `lock` as a
// run would (a busy directory: status 75, no log lines).
ExitStatus DryRun(FileSystem& file_system, Clock& clock, const DryRunFileSystem::Sink& log_gain,
                  DirectoryLock& lock = NoDirectoryLock());

// The same, with the bytes gathered.
DryRunOutcome DryRun(FileSystem& file_system, Clock& clock);

}  // namespace bbs::morvane
