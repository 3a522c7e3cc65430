// The interrupts of a run (CatchInterrupts and EndByInterrupt in
// process_platform.h) on Windows: Ctrl-C and Ctrl-Break in the console, and
// the console window closed (or the session ending), come to a console
// handler, which runs on a thread of its own.
#include <windows.h>

#include <csignal>
#include <cstdio>

#include "common/interrupts.h"
#include "common/process_platform.h"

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
  const bool closing =
      event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  if (!closing && event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  NoteInterrupt(closing ? SIGTERM : SIGINT);
  if (main_thread != nullptr) CancelSynchronousIo(main_thread);
  if (closing) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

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
