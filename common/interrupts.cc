/*
 * Keeps one signal number that the handler sets and the run polls, with 0 for none.
 */
#include "common/interrupts.h"

#include <csignal>

namespace bbs {
namespace {

// A volatile sig_atomic_t can be written by a handler while the interrupted code reads it.
volatile std::sig_atomic_t noted_signal = 0;

}  // namespace

void NoteInterrupt(int signal) {
  if (noted_signal == 0) noted_signal = signal;
}

int PendingInterrupt() { return noted_signal; }

void StopWhenInterrupted() {
  if (noted_signal != 0) throw Interrupt{noted_signal};
}

std::string SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
#ifdef SIGHUP
    case SIGHUP:
      return "SIGHUP";
#endif
  }
  return "signal " + std::to_string(signal);
}

void ForgetInterrupt() { noted_signal = 0; }

}  // namespace bbs
