// A dry run of the bulletin generator: the very run, over the files as they
// stand, that writes no file. It runs over a dry run's file system (what it
// writes is kept in memory and seen by its later reads: a missing tov.prm is
// written with its defaults there, a missing user file made empty there),
// the screen shows nothing, and the work file is sorted by the built-in
// sort in memory; COMSPEC is never started. Standard error tells what the
// run's would, but that a missing user file is one the run creates.
#pragma once

#include <string>
#include <string_view>

#include "common/directory_lock.h"
#include "common/dry_run_file_system.h"
#include "common/error.h"

namespace bbs {
class Clock;
class FileSystem;
}  // namespace bbs

namespace bbs::tov {

// Runs the run of `command_line` (the command-line text) over the files of
// `file_system` and hands `output` the bytes of the bulletin it would write
// (none when it writes none: a weekday that does not match, an empty user
// file, a failure before it), then the bytes tov.log would gain, line ends
// included. Returns the status the run would end with. Holds `lock` as a run
// would (a busy directory: status 75, no output).
ExitStatus DryRun(FileSystem& file_system, Clock& clock, std::string_view command_line,
                  const DryRunFileSystem::Sink& output, DirectoryLock& lock = NoDirectoryLock());

struct DryRunOutcome {
  ExitStatus status;
  std::string output;  // the bulletin's bytes, then the log's
};

// The same, with the bytes gathered.
DryRunOutcome DryRun(FileSystem& file_system, Clock& clock, std::string_view command_line);

// What a dry run tells when COMSPEC names the interpreter the run would sort
// through (always so on Windows):
//   "COMSPEC is set: this dry run sorts with the built-in sort; the run sorts
//    through '/bin/sh', whose order may differ"
std::string BuiltInSortNote(std::string_view comspec);

}  // namespace bbs::tov
