// The external command interpreter (ExternalInterpreter in command_run.h):
// the program started with posix_spawn and waited for.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "common/command_run.h"
#include "common/file_system.h"

extern char** environ;

namespace bbs {
namespace {

// Waits for the child's end; its exit status is not looked at. A wait cut
// short by a signal is repeated while the child still exists: an interrupt
// sent to this process alone is not passed on, and the run looks at it once
// the command has ended, so that nothing the command writes outlasts the run
// (the next run could be reading it by then) and a removal is whole.
void WaitFor(pid_t child) {
  int status = 0;
  while (child > 0 && waitpid(child, &status, 0) == -1 && kill(child, 0) == 0) {
  }
}

}  // namespace

// What the program printed comes before the command's output: every stdio
// stream is flushed first.
void ExternalInterpreter::Run(std::string_view command_text) {
  std::fflush(nullptr);
  std::string program = program_;
  std::string switch_text = "/C";
  std::string text(command_text);
  std::array<char*, 4> arguments{program.data(), switch_text.data(), text.data(), nullptr};
  pid_t child = 0;
  int code = posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments.data(), environ);
  if (code != 0) RaiseFromSystem(code, Operation::kRunProgram, program_);
  WaitFor(child);
}

}  // namespace bbs
