// The interrupts of a run (CatchInterrupts and EndByInterrupt in
// process_platform.h) on Windows: Ctrl-C and Ctrl-Break in the console, and
// the console window closed (or the session ending), come to a console
// handler, which runs on a thread of its own.
#include "common/system/process_signals_windows.h"

#include <windows.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "common/interrupts.h"
#include "common/system/process_platform.h"

namespace bbs {
namespace {

// The exit status Windows gives a console program ended by Ctrl-C.
constexpr UINT kControlCExit = 0xC000013A;

HANDLE main_thread = nullptr;

// Notes the interrupt and cuts short a read the run's thread waits in (a
// named pipe with no writer yet), so that the run looks at the note. A
// closed console ends the process once the handler returns: the handler
// waits for the run to end itself, which it does within the few seconds
// that Windows allows.
BOOL WINAPI NoteConsoleEvent(DWORD event) {
  const int interrupt = InterruptOfConsoleEvent(event);
  if (interrupt == 0) return FALSE;
  NoteInterrupt(interrupt);
  if (main_thread != nullptr) CancelSynchronousIo(main_thread);
  if (interrupt == SIGTERM) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

int InterruptOfConsoleEvent(unsigned long event) {
  switch (event) {
    case CTRL_C_EVENT:
      return SIGINT;
    case CTRL_BREAK_EVENT:
      return SIGBREAK;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      return SIGTERM;
  }
  return 0;
}

std::string SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "Ctrl-C";
    case SIGBREAK:
      return "Ctrl-Break";
    case SIGTERM:
      return "the console closing";
  }
  return "signal " + std::to_string(signal);
}

// Windows has no broken-pipe or file-size signal: such a write fails and is
// trapped.
void IgnoreWriteSignals() {}

void CatchInterrupts() {
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &main_thread, 0,
                  FALSE, DUPLICATE_SAME_ACCESS);
  SetConsoleCtrlHandler(NoteConsoleEvent, TRUE);
}

void EndByInterrupt() {
  std::fflush(nullptr);
  ExitProcess(kControlCExit);
}

}  // namespace bbs
