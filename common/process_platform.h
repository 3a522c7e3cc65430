// The process boundary: the one place that reads the environment, and the
// real platform of a program run built from it (the real file system and
// clock, the console on standard output with its speaker, and the command
// interpreter).
#pragma once

#include <memory>
#include <string>

#include "common/platform.h"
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
};

// Reads TERM, NO_COLOR, COMSPEC and whether standard output is a terminal.
ProcessEnvironment ReadProcessEnvironment();

// Called first in main, before anything is written: a reader of a pipe that
// went away makes a write fail (an I/O error, trapped and logged) instead of
// ending the program unlogged.
void IgnoreBrokenPipes();

// The platform a run of this process is given. The console shows on standard
// output when that is a terminal; otherwise nothing is shown or sounded. The
// built-in interpreter works over the same real file system.
class ProcessPlatform {
 public:
  explicit ProcessPlatform(const ProcessEnvironment& environment);
  ~ProcessPlatform();
  ProcessPlatform(const ProcessPlatform&) = delete;
  ProcessPlatform& operator=(const ProcessPlatform&) = delete;

  Platform& platform() { return platform_; }

 private:
  std::unique_ptr<Console> console_;
  std::unique_ptr<CommandInterpreter> interpreter_;
  Platform platform_;
};

}  // namespace bbs
