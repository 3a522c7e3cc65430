#include "common/process_platform.h"

#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "common/clock.h"
#include "common/command_run.h"
#include "common/console.h"
#include "common/file_system.h"
#include "common/interrupts.h"
#include "common/speaker.h"

namespace bbs {
namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;
constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};
// A day: a longer wait is surely a slip in the setting.
constexpr double kLongestLockWait = 24 * 60 * 60;

// A run's large blocks come from the heap, which is not trimmed below this
// size.
constexpr int kLargeBlockLimit = 32 * 1024 * 1024;

// A signal noted just before a blocking call begins would not cut that call
// short: an alarm every second, while an interrupt is noted, cuts short any
// such call so that the run looks at the note.
constexpr unsigned kRecheckSeconds = 1;

extern "C" void NoteInterruptSignal(int signal) {
  NoteInterrupt(signal);
  alarm(kRecheckSeconds);
}

extern "C" void RecheckInterrupt(int) {
  if (PendingInterrupt() != 0) alarm(kRecheckSeconds);
}

// Lets `signal` run `handler`; without SA_RESTART, a blocking call it cuts
// short returns.
void Catch(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
}

// The variable's value; empty when it is not set.
std::string_view Variable(const char* name) {
  // The view points into the environment's own storage and holds until that variable is changed,
  // so a caller that keeps the value copies it, as comspec does.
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
  environment.output_is_terminal = isatty(kStandardOutput) == 1 && Variable("TERM") != "dumb";
  environment.colours =
      Variable("NO_COLOR").empty() ? ColourMode::kColours : ColourMode::kNoColours;
  environment.comspec = Variable("COMSPEC");
  environment.error_is_terminal = isatty(kStandardError) == 1;
  environment.lock_wait_steps = LockWaitSteps(Variable("BBS_LOCK_WAIT"));
  return environment;
}

int LockWaitSteps(std::string_view seconds_text) {
  const std::string text(seconds_text);
  char* end = nullptr;
  const double seconds = text.empty() ? -1 : std::strtod(text.c_str(), &end);
  // The empty text is tested first because end is still null then. "5s" leaves end at the s, and
  // the negated comparison turns away nan as well as negative numbers.
  if (text.empty() || *end != '\0' || !(seconds >= 0) || seconds > kLongestLockWait) {
    return kDefaultLockWaitSteps;
  }
  // Rounds to the nearest tenth: 0.25 gives 2.5 and so 3, while 0.04 gives 0, no wait. The limit
  // above keeps the result within 864000, which fits an int.
  return static_cast<int>(std::lround(seconds * 10));
}

void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

void CatchInterrupts() {
  Catch(SIGALRM, RecheckInterrupt);
  for (int signal : kInterruptSignals) {
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    Catch(signal, NoteInterruptSignal);
  }
}

void EndByInterrupt() {
  const int signal = PendingInterrupt();
  alarm(0);
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(signal);
  std::_Exit(128 + signal);  // not reached: the signal's action ends the process
}

void KeepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, kLargeBlockLimit);
  mallopt(M_TRIM_THRESHOLD, 2 * kLargeBlockLimit);
}

ProcessSeams BareProcessSeams(const ProcessEnvironment& environment) {
  return ProcessSeams{RealFileSystem(), SystemClock(), WorkingDirectoryLockFor(environment)};
}

// Members are initialised in the order the class declares them, so platform_ must stay last there:
// it dereferences the three pointers set before it.
ProcessPlatform::ProcessPlatform(const ProcessEnvironment& environment)
    : console_(ConsoleFor(environment, SystemClock())),
      interpreter_(InterpreterFor(environment, RealFileSystem())),
      directory_lock_(WorkingDirectoryLockFor(environment)),
      platform_{RealFileSystem(), SystemClock(), *console_, *interpreter_, *directory_lock_} {}

ProcessPlatform::~ProcessPlatform() = default;

}  // namespace bbs
