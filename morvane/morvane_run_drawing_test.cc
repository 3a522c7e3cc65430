// The banner and the warning are on the terminal before the step after
// them, which may wait (a file that is a named pipe), even when the draw rate
// never comes due.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/speaker.h"
#include "morvane/morvane_run.h"
#include "tests/fakes/drawn_picture.h"
#include "tests/fakes/fake_board.h"
#include "tests/fakes/fake_file_system.h"

namespace bbs::morvane {
namespace {

// A run on the fake board, with a parameter file naming USERS.
struct DrawingPlatform : DrawingBoard {
  DrawingPlatform() { fs.Put("morvane.prm", "USERS\r\nNorthwick\r\n"); }
};

TEST(MorvaneRunDrawingTest, BannerAndWarningAreDrawnBeforeTheStepAfterThem) {
  struct Case {
    std::string name;
    std::function<void(DrawingPlatform&)> arrange;
    std::string moment;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"banner, before morvane.prm", [](DrawingPlatform&) {}, "open morvane.prm", "MORVANE.EXE"},
      {"warning, before the log", [](DrawingPlatform& t) { t.fs.Remove("morvane.prm"); },
       "open morvane.log", " Error Encountered - See MORVANE.LOG "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingPlatform test;
    c.arrange(test);

    morvane::Run(test.platform);

    EXPECT_TRUE(Shows(test.witness.At(c.moment), c.shown)) << c.shown;
  }
}

}  // namespace
}  // namespace bbs::morvane
