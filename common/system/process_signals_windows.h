// The console events of Windows as interrupts (process_signals_windows.cc).
#pragma once

namespace bbs {

// The interrupt (common/interrupts.h) a console event asks for: SIGINT for
// Ctrl-C, SIGBREAK for Ctrl-Break, SIGTERM for the console closing (also
// when the user logs off or the system shuts down, which close it); 0 for an
// event that is none.
int InterruptOfConsoleEvent(unsigned long event);

}  // namespace bbs
