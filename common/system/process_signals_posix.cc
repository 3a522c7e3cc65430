// The interrupt signals of a run (CatchInterrupts and EndByInterrupt in
// process_platform.h) on POSIX systems, and the write signals it ignores.
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "common/interrupts.h"
#include "common/system/process_platform.h"

namespace bbs {
namespace {

constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};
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

}  // namespace

void IgnoreWriteSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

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

std::string SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
  }
  return "signal " + std::to_string(signal);
}

}  // namespace bbs
