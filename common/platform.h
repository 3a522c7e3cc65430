// What a program run is given of the platform, passed in so tests can stand in.
#pragma once

#include "common/directory_lock.h"

namespace bbs {

class Clock;
class CommandInterpreter;
class Console;
class FileSystem;

struct Platform {
  FileSystem& file_system;
  Clock& clock;
  Console& console;
  CommandInterpreter& interpreter;
  // One run per directory; a run given none (a test, a dry run's inner run)
  // has it always.
  DirectoryLock& directory_lock = NoDirectoryLock();
};

}  // namespace bbs
