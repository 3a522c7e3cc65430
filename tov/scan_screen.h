// The user scan on the console: the live count of active users after the
// " Active Users Found:" line, and the SYSOP message.
//
// The latest count is painted before a SYSOP message and when the scan ends,
// whole or by a failure (and then drawn at once, so the final count is seen
// before the screen moves on), and on a terminal also whenever the display
// would draw (Console::DrawDue): there are tens of thousands of counts, the display
// draws a few times a second, and a count painted but never drawn is work
// nobody sees. Without a terminal nobody sees the screen while the scan runs.
// Counts only grow, so each paints over all of the one before: the screen is
// then exactly as if every count had been painted.
#pragma once

#include "common/terminal.h"
#include "tov/user_scan.h"

namespace bbs {
class Console;
}  // namespace bbs

namespace bbs::tov {

class ScanScreen : public ScanObserver {
 public:
  explicit ScanScreen(Console& console);

  // Row 17, column 48, bright white on brown: the counter text and a blank;
  // then white on black.
  void ActiveUserCounted(float active_users) override;
  // Row 19, column 26, red on black: " N SYSOP Record(s) Ignored"; then white
  // on black and a tone of 1500 Hz for 2 ticks.
  void SysopRecordSeen(float sysop_records) override;
  void ScanEnded() override;

 private:
  // Paints the count not painted yet, if there is one, and asks for a draw
  // with `timing`.
  void PaintCount(DrawTiming timing);

  Console& console_;
  const bool on_terminal_;
  float unpainted_ = 0;  // 0: none (counts start at 1)
};

}  // namespace bbs::tov
