#include "tov/scan_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/screen.h"
#include "common/speaker.h"
#include "common/terminal.h"
#include "tests/fakes/drawn_picture.h"

namespace bbs::tov {
namespace {

enum class Reaches { kTerminal, kNobody };

// Counts the updates asked of it; it claims a terminal or not, and says
// whether a draw is due as told.
class CountingDisplay : public Display {
 public:
  CountingDisplay(Reaches reaches, int& updates, const bool& draw_due)
      : reaches_(reaches), updates_(updates), draw_due_(draw_due) {}
  void Update(Screen& screen, DrawTiming) override {
    ++updates_;
    screen.TakeChanges();
  }
  void Finish(Screen&) override {}
  bool IsTerminal() const override { return reaches_ == Reaches::kTerminal; }
  bool DrawDue() const override { return draw_due_; }

 private:
  Reaches reaches_;
  int& updates_;
  const bool& draw_due_;
};

class LoggingSpeaker : public Speaker {
 public:
  explicit LoggingSpeaker(std::vector<std::string>& sounds) : sounds_(sounds) {}
  void Beep() override { sounds_.push_back("beep"); }
  void Tone(double frequency, double ticks) override {
    sounds_.push_back("tone " + std::to_string(static_cast<int>(frequency)) + " " +
                      std::to_string(static_cast<int>(ticks)));
  }
  void Finish() override {}

 private:
  std::vector<std::string>& sounds_;
};

// A scan screen on a console that reaches a terminal or nobody.
struct ScanScreenOn {
  explicit ScanScreenOn(Reaches reaches)
      : console(std::make_unique<CountingDisplay>(reaches, updates, draw_due),
                std::make_unique<LoggingSpeaker>(sounds)),
        scan_screen(console) {}

  const Screen& screen() const { return console.screen(); }
  std::string Count() const { return screen().RowText(17).substr(47, 5); }

  int updates = 0;
  bool draw_due = true;
  std::vector<std::string> sounds;
  Console console;
  ScanScreen scan_screen;
};

TEST(ScanScreenTest, PaintsTheCountAndTheSysopMessageInTheirPlacesAndColours) {
  ScanScreenOn on(Reaches::kTerminal);
  for (int count = 1; count <= 3; ++count) on.scan_screen.ActiveUserCounted(count);
  EXPECT_EQ("   3 ", on.Count());
  EXPECT_EQ(ColourAttribute(Colour::kBrightWhite, Colour::kBrown),
            on.screen().At(17, 48).attribute);
  EXPECT_EQ(ColourAttribute(Colour::kBrightWhite, Colour::kBrown),
            on.screen().At(17, 52).attribute);
  EXPECT_EQ(18, on.screen().cursor_row());
  EXPECT_EQ(ColourAttribute(Colour::kWhite, Colour::kBlack), on.screen().attribute());

  on.scan_screen.SysopRecordSeen(2);
  EXPECT_EQ(" 2 SYSOP Record(s) Ignored ", on.screen().RowText(19).substr(25, 27));
  EXPECT_EQ(ColourAttribute(Colour::kRed, Colour::kBlack), on.screen().At(19, 26).attribute);
  EXPECT_EQ(ColourAttribute(Colour::kRed, Colour::kBlack), on.screen().At(19, 50).attribute);
  EXPECT_EQ(20, on.screen().cursor_row());
  EXPECT_EQ(1, on.screen().cursor_column());
  EXPECT_EQ(ColourAttribute(Colour::kWhite, Colour::kBlack), on.screen().attribute());
  EXPECT_EQ(std::vector<std::string>{"tone 1500 2"}, on.sounds);
}

// How often the counter is painted is what the scan costs on a terminal: a
// count is painted, with one update, only when the display would draw it,
// and without a terminal a count alone asks for none.
TEST(ScanScreenTest, OnATerminalACountIsPaintedWhenADrawIsDue) {
  ScanScreenOn on(Reaches::kTerminal);
  on.scan_screen.ActiveUserCounted(1);
  EXPECT_EQ("   1 ", on.Count());
  on.scan_screen.ActiveUserCounted(2);
  EXPECT_EQ("   2 ", on.Count());
  EXPECT_EQ(2, on.updates);

  on.draw_due = false;
  on.scan_screen.ActiveUserCounted(3);
  on.scan_screen.ActiveUserCounted(4);
  EXPECT_EQ("   2 ", on.Count());
  EXPECT_EQ(2, on.updates);
  on.draw_due = true;
  on.scan_screen.ActiveUserCounted(5);
  EXPECT_EQ("   5 ", on.Count());
  EXPECT_EQ(3, on.updates);

  on.draw_due = false;
  on.scan_screen.ActiveUserCounted(6);
  on.scan_screen.ScanEnded();  // the latest count is painted at the end all the same
  EXPECT_EQ("   6 ", on.Count());
  on.scan_screen.ScanEnded();
  EXPECT_EQ(4, on.updates);
}

TEST(ScanScreenTest, WithoutATerminalOnlyTheLatestCountIsPaintedBeforeTheSysopMessageAndAtTheEnd) {
  ScanScreenOn on(Reaches::kNobody);
  const std::string nothing(5, ' ');
  on.scan_screen.ActiveUserCounted(1);
  on.scan_screen.ActiveUserCounted(2);
  EXPECT_EQ(nothing, on.Count());
  EXPECT_EQ(0, on.updates);

  on.scan_screen.SysopRecordSeen(1);
  EXPECT_EQ("   2 ", on.Count());
  EXPECT_EQ(" 1 SYSOP", on.screen().RowText(19).substr(25, 8));

  on.scan_screen.ActiveUserCounted(3);
  EXPECT_EQ("   2 ", on.Count());
  on.scan_screen.ScanEnded();
  EXPECT_EQ("   3 ", on.Count());
  const int updates = on.updates;
  on.scan_screen.ScanEnded();  // nothing left to paint
  EXPECT_EQ(updates, on.updates);
}

// A terminal whose draw rate is never due, as when the last counts come
// within one draw interval or under a clock that stands still.
class NeverDueDisplay : public DrawnNowOnlyDisplay {
 public:
  bool DrawDue() const override { return false; }
};

// The final count is drawn before the screen moves on, after a SYSOP
// message too, whatever the draw rate.
TEST(ScanScreenTest, TheFinalCountIsDrawnWhenTheScanEnds) {
  for (const bool sysop_record_last : {false, true}) {
    SCOPED_TRACE(sysop_record_last ? "a SYSOP record after the counts" : "counts only");
    auto display = std::make_unique<NeverDueDisplay>();
    const NeverDueDisplay& terminal = *display;
    std::vector<std::string> sounds;
    Console console(std::move(display), std::make_unique<LoggingSpeaker>(sounds));
    ScanScreen scan_screen(console);
    for (int count = 1; count <= 12; ++count) scan_screen.ActiveUserCounted(count);
    if (sysop_record_last) scan_screen.SysopRecordSeen(1);
    scan_screen.ActiveUserCounted(13);
    scan_screen.ScanEnded();
    EXPECT_EQ("  13 ", terminal.drawn().RowText(17).substr(47, 5));
  }
}

TEST(ScanScreenTest, ScanWithoutActiveUsersPaintsNoCount) {
  for (Reaches reaches : {Reaches::kTerminal, Reaches::kNobody}) {
    ScanScreenOn on(reaches);
    on.scan_screen.ScanEnded();
    EXPECT_EQ(0, on.updates);
    EXPECT_EQ(std::string(80, ' '), on.screen().RowText(17));
  }
}

void ExpectSameScreen(const Screen& expected, const Screen& actual) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      EXPECT_EQ(expected.At(row, column), actual.At(row, column)) << row << ", " << column;
    }
  }
  EXPECT_EQ(expected.cursor_row(), actual.cursor_row());
  EXPECT_EQ(expected.cursor_column(), actual.cursor_column());
  EXPECT_EQ(expected.attribute(), actual.attribute());
}

// Without a terminal, and on one whose draws are seldom due, the screen at
// the end of a scan, whole or ended by a failure, is the one that painting
// every count gives.
TEST(ScanScreenTest, ScreenWithoutTerminalOrSeldomDrawnIsTheOneEveryCountPaints) {
  struct Case {
    const char* what;
    int active_users;
    std::vector<int> sysop_after;  // a SYSOP record after that many active users
  };
  const Case cases[] = {
      {"counts only", 13, {}},
      {"a SYSOP record among the counts", 13, {4}},
      {"SYSOP records first and last", 5, {0, 5}},
      {"two SYSOP records in a row", 9, {3, 3}},
      {"many counts, a SYSOP record late", 827, {700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScanScreenOn every(Reaches::kTerminal);
    ScanScreenOn seldom(Reaches::kTerminal);
    ScanScreenOn last(Reaches::kNobody);
    for (ScanScreenOn* on : {&every, &seldom, &last}) {
      std::size_t next_sysop = 0;
      for (int count = 0;; ++count) {
        while (next_sysop < c.sysop_after.size() && c.sysop_after[next_sysop] == count) {
          on->scan_screen.SysopRecordSeen(static_cast<float>(++next_sysop));
        }
        if (count == c.active_users) break;
        if (on == &seldom) on->draw_due = count % 7 == 3;
        on->scan_screen.ActiveUserCounted(static_cast<float>(count + 1));
      }
      on->scan_screen.ScanEnded();
    }
    ExpectSameScreen(every.screen(), seldom.screen());
    ExpectSameScreen(every.screen(), last.screen());
    EXPECT_EQ(every.sounds, seldom.sounds);
    EXPECT_EQ(every.sounds, last.sounds);
  }
  ScanScreenOn on(Reaches::kNobody);
  for (int count = 1; count <= 13; ++count) on.scan_screen.ActiveUserCounted(count);
  on.scan_screen.ScanEnded();
  EXPECT_EQ("  13 ", on.Count());
}

}  // namespace
}  // namespace bbs::tov
