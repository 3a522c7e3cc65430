/*
 * Turns the environment variables and standard streams of the process into the objects a program
 * runs on. ReadProcessEnvironment gathers the settings into one plain value, and the functions
 * that build the console, the interpreter and the directory lock choose from that value instead of
 * asking the system again. ProcessPlatform owns those three and bundles them with the real file
 * system and clock; BareProcessSeams serves a caller that needs neither console nor interpreter. A
 * refused lock wait does not stop the run: it is kept in the value and becomes a warning.
 */
#include "common/system/process_platform.h"

#include <malloc.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "common/clock.h"
#include "common/command_run.h"
#include "common/console.h"
#include "common/file_system.h"
#include "common/shown_name.h"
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
  // The view points into the environment itself, so it must not be used after the variable is
  // changed.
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
  // A terminal whose TERM is "dumb" is treated like a redirected output; an unset TERM is not.
  environment.output_is_terminal = IsTerminalStream(kStandardOutput) && Variable("TERM") != "dumb";
  environment.colours =
      Variable("NO_COLOR").empty() ? ColourMode::kColours : ColourMode::kNoColours;
  environment.comspec = Variable("COMSPEC");
  environment.error_is_terminal = IsTerminalStream(kStandardError);
  const std::string_view lock_wait = Variable("BBS_LOCK_WAIT");
  const std::optional<int> steps = LockWaitSteps(lock_wait);
  // Without a valid wait the field keeps its initial value. An empty text is no slip, so only a
  // non-empty one is kept for the warning.
  if (steps) environment.lock_wait_steps = *steps;
  if (!steps && !lock_wait.empty()) environment.refused_lock_wait = lock_wait;
  environment.directory_owner_not_root = WorkingDirectoryOwnerNotRoot();
  return environment;
}

// Steps are tenths of a second, rounded to the nearest: "2.5" gives 25, "0.25" gives 3 and "0.04"
// gives 0.
std::optional<int> LockWaitSteps(std::string_view seconds_text) {
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  const std::size_t point = seconds_text.find('.');
  const std::string_view whole = seconds_text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view("0") : seconds_text.substr(point + 1);
  if (whole.empty() || fraction.empty() || !std::all_of(whole.begin(), whole.end(), is_digit) ||
      !std::all_of(fraction.begin(), fraction.end(), is_digit)) {
    return std::nullopt;
  }
  double seconds = 0;
  std::from_chars(seconds_text.data(), seconds_text.data() + seconds_text.size(), seconds);
  // The limit itself is accepted: 86400 gives 864000 steps, well within an int.
  if (seconds > kLongestLockWait) return std::nullopt;
  return static_cast<int>(std::lround(seconds * 10));
}

std::vector<std::string> EnvironmentWarnings(const ProcessEnvironment& environment,
                                             const ProgramName& program) {
  std::vector<std::string> warnings;
  if (!environment.refused_lock_wait.empty()) {
    // The division is in whole numbers: a default that is no multiple of ten steps would be shown
    // cut short.
    warnings.push_back("BBS_LOCK_WAIT '" + ShownTypedText(environment.refused_lock_wait) +
                       "' is not a whole or decimal number of seconds up to " +
                       std::to_string(static_cast<int>(kLongestLockWait)) + "; the default " +
                       std::to_string(kDefaultLockWaitSteps / 10) + " s is used");
  }
  if (const std::string& owner = environment.directory_owner_not_root; !owner.empty()) {
    warnings.push_back("files created here will belong to root; run it as " + owner +
                       ": runuser -u " + owner + " -- " + std::string(program.command));
  }
  return warnings;
}

// Only where the C library takes these settings (not on Windows).
void KeepFreedMemory() {
#ifdef M_MMAP_THRESHOLD
  // Freed blocks below 32 MiB stay in the heap for reuse instead of going back to the system one
  // by one. The trim limit is twice that, so freeing one such block at the top does not by itself
  // shrink the heap. Setting these also stops glibc from adjusting the thresholds itself.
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

// The last initializer dereferences the three owning pointers, so the class must declare them
// before platform_: members are built in order of declaration, not in the order written here. The
// warnings wait for the body because they need the finished console.
ProcessPlatform::ProcessPlatform(const ProcessEnvironment& environment, const ProgramName& program)
    : console_(ConsoleFor(environment, SystemClock())),
      interpreter_(InterpreterFor(environment, RealFileSystem())),
      directory_lock_(WorkingDirectoryLockFor(environment)),
      platform_{RealFileSystem(), SystemClock(), *console_, *interpreter_, *directory_lock_} {
  for (std::string& line : EnvironmentWarnings(environment, program)) {
    console_->TellBelowPicture(program, std::move(line));
  }
}

ProcessPlatform::~ProcessPlatform() = default;

}  // namespace bbs
