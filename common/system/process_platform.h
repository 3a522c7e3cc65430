// The process boundary: the one place that reads the environment, and the
// real platform of a program run built from it (the real file system and
// clock, the console on standard output with its speaker, and the command
// interpreter).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/directory_lock.h"
#include "common/platform.h"
#include "common/standard_error.h"
#include "common/terminal.h"

namespace bbs {

// What the environment of the process says, read once.
struct ProcessEnvironment {
  // Standard output is a terminal, and TERM is not "dumb".
  bool output_is_terminal = false;
  // kNoColours when NO_COLOR is set and not empty.
  ColourMode colours = ColourMode::kColours;
  // The interpreter program COMSPEC names; empty (COMSPEC not set, or set but
  // empty) for the built-in interpreter.
  std::string comspec;
  // Standard error is a terminal: a run that waits for the directory's lock
  // says so there.
  bool error_is_terminal = false;
  // How long a run waits for the directory's lock, in tenths of a second:
  // BBS_LOCK_WAIT seconds (LockWaitSteps), 30 s when it is not set, empty or
  // not such a number.
  int lock_wait_steps = kDefaultLockWaitSteps;
  // BBS_LOCK_WAIT when it is set but not such a number; else empty.
  std::string refused_lock_wait;
  // The account that owns the working directory when this process runs as
  // root and the directory is another account's (Linux), so that the files a
  // run creates there would be root's; else empty.
  std::string directory_owner_not_root;
};

// Reads TERM, NO_COLOR, COMSPEC, BBS_LOCK_WAIT, whether standard output and
// standard error are terminals, and who owns the working directory.
ProcessEnvironment ReadProcessEnvironment();

// The lock wait of a BBS_LOCK_WAIT value, in tenths of a second: digits, a
// point and digits if any ("30", "0", "2.5"), at most a day (86400 s); no
// value for any other text ("0x10", "1e3", "-1", "5s", "nan", "").
std::optional<int> LockWaitSteps(std::string_view seconds_text);

// The account owning the working directory when the process runs as root and
// it is another account's: its name, or its number when it has no name;
// empty otherwise, and always on Windows.
std::string WorkingDirectoryOwnerNotRoot();

// The slips of the environment a run goes on through, each a line for
// standard error, without the program's prefix:
//   "BBS_LOCK_WAIT '0x10' is not a whole or decimal number of seconds up to
//    86400; the default 30 s is used"
//   "files created here will belong to root; run it as bbs: runuser -u bbs -- tov"
std::vector<std::string> EnvironmentWarnings(const ProcessEnvironment& environment,
                                             const ProgramName& program);

// Lets SIGINT, SIGTERM and SIGHUP note an interrupt (common/interrupts.h)
// instead of ending the process; a signal ignored when the program started
// (nohup, a background job) stays ignored. A blocking call the signal cuts
// short returns, so that the run looks at the note.
void CatchInterrupts();

// Ends the process by the interrupt noted: the signal's own action is
// restored and the signal raised again, so the shell or the service manager
// sees a run ended by it.
[[noreturn]] void EndByInterrupt();

// The real lock of the working directory, waiting as the environment says.
std::unique_ptr<DirectoryLock> WorkingDirectoryLockFor(const ProcessEnvironment& environment);
// The lock itself (directory_lock_posix.cc, directory_lock_windows.cc): it
// waits `wait_steps` tenths of a second, and tells of the wait on standard
// error when `tells_wait`.
std::unique_ptr<DirectoryLock> MakeWorkingDirectoryLock(int wait_steps, bool tells_wait);

// Called first in main, before anything is written: a reader of a pipe that
// went away, or a file-size limit of the process, makes a write fail (an I/O
// error or a full disk, trapped and logged) instead of ending the program
// unlogged.
void IgnoreWriteSignals();

// Keeps the memory of a large block, once freed, for the blocks that come
// next instead of handing it back to the system and taking it again page by
// page: for a run that frees one large list before building the next.
void KeepFreedMemory();

// The real file system and clock, and the working directory's lock, alone:
// for a run that builds its own console and interpreter over them (a dry
// run, over memory).
struct ProcessSeams {
  FileSystem& file_system;
  Clock& clock;
  std::unique_ptr<DirectoryLock> directory_lock;
};
ProcessSeams BareProcessSeams(const ProcessEnvironment& environment);

// The platform a run of `program` in this process is given. The console
// shows on standard output when that is a terminal; otherwise nothing is
// shown or sounded. The environment's warnings wait there for the picture
// (Console::TellBelowPicture). The built-in interpreter works over the same
// real file system. The lock is that of the working directory.
class ProcessPlatform {
 public:
  ProcessPlatform(const ProcessEnvironment& environment, const ProgramName& program);
  ~ProcessPlatform();
  ProcessPlatform(const ProcessPlatform&) = delete;
  ProcessPlatform& operator=(const ProcessPlatform&) = delete;

  Platform& platform() { return platform_; }

 private:
  std::unique_ptr<Console> console_;
  std::unique_ptr<CommandInterpreter> interpreter_;
  std::unique_ptr<DirectoryLock> directory_lock_;
  Platform platform_;
};

}  // namespace bbs
