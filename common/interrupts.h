// Interrupts: SIGINT, SIGTERM and SIGHUP ask a run to end. The handler only
// notes the signal; the run looks at the note where it can stop with every
// file old or new, and ends there (StopWhenInterrupted). A blocking read or
// wait cut short by the signal looks at it too, so a run waiting on a named
// pipe or a child still ends.
#pragma once

#include <string>

namespace bbs {

// Thrown where a run stops for a noted interrupt. Not a Failure: the error
// trap never sees it, and no error entry is logged for it.
struct Interrupt {
  int signal;
};

// Notes `signal` as the interrupt the run was sent (the handler's only work;
// safe in a signal handler). The first one noted is kept.
void NoteInterrupt(int signal);

// The signal noted, or 0 when there is none.
int PendingInterrupt();

// Throws Interrupt when an interrupt is noted.
void StopWhenInterrupted();

// What sent the interrupt, as a line tells it ("interrupted by ..."):
// "SIGINT", "SIGTERM", "SIGHUP", "signal N" for any other; on Windows, whose
// console events are noted as SIGINT, SIGBREAK and SIGTERM, "Ctrl-C",
// "Ctrl-Break" and "the console closing" (process_signals_*.cc).
std::string SignalName(int signal);

// Forgets the noted interrupt (for tests).
void ForgetInterrupt();

}  // namespace bbs
