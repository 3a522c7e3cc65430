#include "common/system/process_platform.h"

#include <malloc.h>

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "common/clock.h"
#include "common/command_run.h"
#include "common/console.h"
#include "common/file_system.h"
#include "common/speaker.h"

namespace bbs {
namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;
// A day: a longer wait is surely a slip in the setting.
constexpr double kLongestLockWait = 24 * 60 * 60;

// A run's large blocks come from the heap, which is not trimmed below this
// size.
constexpr int kLargeBlockLimit = 32 * 1024 * 1024;

// The variable's value; empty when it is not set.
std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

std::unique_ptr<Console> ConsoleFor(const ProcessEnvironment& environment, Clock& clock) {
  if (!environment.output_is_terminal) {
    return std::make_unique<Console>(std::make_unique<NullDisplay>(),
                                     std::make_unique<SilentSpeaker>());
  }
  return std::make_unique<Console>(
      std::make_unique<TerminalDisplay>(kStandardOutput, clock, environment.colours),
      std::make_unique<TerminalSpeaker>(kStandardOutput, clock));
}

std::unique_ptr<CommandInterpreter> InterpreterFor(const ProcessEnvironment& environment,
                                                   FileSystem& file_system) {
  if (environment.comspec.empty()) return std::make_unique<BuiltInInterpreter>(file_system);
  return std::make_unique<ExternalInterpreter>(environment.comspec);
}

}  // namespace

ProcessEnvironment ReadProcessEnvironment() {
  ProcessEnvironment environment;
  environment.output_is_terminal = IsTerminalStream(kStandardOutput) && Variable("TERM") != "dumb";
  environment.colours =
      Variable("NO_COLOR").empty() ? ColourMode::kColours : ColourMode::kNoColours;
  environment.comspec = Variable("COMSPEC");
  environment.error_is_terminal = IsTerminalStream(kStandardError);
  environment.lock_wait_steps = LockWaitSteps(Variable("BBS_LOCK_WAIT"));
  return environment;
}

int LockWaitSteps(std::string_view seconds_text) {
  const std::string text(seconds_text);
  char* end = nullptr;
  const double seconds = text.empty() ? -1 : std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(seconds >= 0) || seconds > kLongestLockWait) {
    return kDefaultLockWaitSteps;
  }
  return static_cast<int>(std::lround(seconds * 10));
}

// Only where the C library takes these settings (not on Windows).
void KeepFreedMemory() {
#ifdef M_MMAP_THRESHOLD
  mallopt(M_MMAP_THRESHOLD, kLargeBlockLimit);
  mallopt(M_TRIM_THRESHOLD, 2 * kLargeBlockLimit);
#endif
}

std::unique_ptr<DirectoryLock> WorkingDirectoryLockFor(const ProcessEnvironment& environment) {
  return MakeWorkingDirectoryLock(environment.lock_wait_steps, environment.error_is_terminal);
}

ProcessSeams BareProcessSeams(const ProcessEnvironment& environment) {
  return ProcessSeams{RealFileSystem(), SystemClock(), WorkingDirectoryLockFor(environment)};
}

ProcessPlatform::ProcessPlatform(const ProcessEnvironment& environment)
    : console_(ConsoleFor(environment, SystemClock())),
      interpreter_(InterpreterFor(environment, RealFileSystem())),
      directory_lock_(WorkingDirectoryLockFor(environment)),
      platform_{RealFileSystem(), SystemClock(), *console_, *interpreter_, *directory_lock_} {}

ProcessPlatform::~ProcessPlatform() = default;

}  // namespace bbs
