/*
 * Keeps one signal number, 0 meaning none; the first noted stays until forgotten, and the stop
 * throws without clearing it.
 */
#include "common/interrupts.h"

#include <csignal>

namespace bbs {
namespace {

volatile std::sig_atomic_t noted_signal = 0;

}  // namespace

void NoteInterrupt(int signal) {
  if (noted_signal == 0) noted_signal = signal;
}

int PendingInterrupt() { return noted_signal; }

void StopWhenInterrupted() {
  if (noted_signal != 0) throw Interrupt{noted_signal};
}

void ForgetInterrupt() { noted_signal = 0; }

}  // namespace bbs
