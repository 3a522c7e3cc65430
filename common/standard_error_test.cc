/*
 * Runs one notice through both audiences, on a console that claims a terminal and on one that does
 * not, and compares the exact text that reaches standard error. One capture serves the whole test,
 * so each Drain has to take what the call before it wrote, or the next comparison would see it
 * too. The form that takes no console is checked last.
 */
#include "common/standard_error.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/console.h"
#include "common/speaker.h"
#include "common/terminal.h"
#include "tests/fakes/standard_error_capture.h"

namespace bbs {
namespace {

// A display that claims a terminal and draws nothing.
class TerminalStandIn : public Display {
 public:
  void Update(Screen& screen, DrawTiming) override { screen.TakeChanges(); }
  void Finish(Screen&) override {}
  bool IsTerminal() const override { return true; }
};

constexpr ProgramName kTov{"tov", "TOV"};

TEST(StandardErrorTest, ANoticeIsToldWhenItsAudienceAsksForIt) {
  Console unseen(std::make_unique<NullDisplay>(), std::make_unique<SilentSpeaker>());
  Console seen(std::make_unique<TerminalStandIn>(), std::make_unique<SilentSpeaker>());
  struct Case {
    // A reference, so that the failure text below can tell which console a case used by comparing
    // addresses.
    const Console& console;
    Audience audience;
    std::string told;
  };
  const Case cases[] = {
      {unseen, Audience::kWhenScreenUnseen, "tov: error 61: Disk full\n"},
      {seen, Audience::kWhenScreenUnseen, ""},
      {unseen, Audience::kAlways, "tov: error 61: Disk full\n"},
      {seen, Audience::kAlways, "tov: error 61: Disk full\n"},
  };
  StandardErrorCapture captured;
  for (const Case& c : cases) {
    TellOnStandardError(kTov, c.console, c.audience, "error 61: Disk full");
    EXPECT_EQ(c.told, captured.Drain())
        << (&c.console == &seen ? "terminal, " : "no terminal, ")
        << (c.audience == Audience::kAlways ? "always" : "when unseen");
  }
  TellOnStandardError({"morvane", "MORVANE"}, "unexpected argument 'x'; see 'morvane --help'");
  EXPECT_EQ("morvane: unexpected argument 'x'; see 'morvane --help'\n", captured.Drain());
}

}  // namespace
}  // namespace bbs
