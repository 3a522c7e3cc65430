// A dry run: the very city update, over the files as they stand, that
// changes nothing. Every write, creation and removal stays in memory (an
// overlay file system), the screen shows nothing, and morvane.dat is
// "removed" by the built-in command interpreter over that memory; COMSPEC is
// never started.
#pragma once

#include <string>

#include "common/directory_lock.h"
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

// Holds `lock` as a run would (a busy directory: status 75, no log lines).
DryRunOutcome DryRun(FileSystem& file_system, Clock& clock,
                     DirectoryLock& lock = NoDirectoryLock());

}  // namespace bbs::morvane
