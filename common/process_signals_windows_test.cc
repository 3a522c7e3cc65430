#include "common/system/process_signals_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "common/interrupts.h"

namespace bbs {
namespace {

// Each console event is told by what the operator did, as the line of an
// interrupted run names it ("interrupted by Ctrl-Break").
TEST(ConsoleEventTest, EachInterruptIsToldByWhatSentIt) {
  struct Case {
    DWORD event;
    const char* told;
  };
  const Case cases[] = {
      {CTRL_C_EVENT, "Ctrl-C"},
      {CTRL_BREAK_EVENT, "Ctrl-Break"},
      {CTRL_CLOSE_EVENT, "the console closing"},
      {CTRL_LOGOFF_EVENT, "the console closing"},
      {CTRL_SHUTDOWN_EVENT, "the console closing"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.told, SignalName(InterruptOfConsoleEvent(c.event)));
  EXPECT_EQ(0, InterruptOfConsoleEvent(99));
}

}  // namespace
}  // namespace bbs
