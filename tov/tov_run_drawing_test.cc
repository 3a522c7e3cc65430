// Each message of a run is on the terminal before the step after it, which
// may wait (a file that is a named pipe, the sort command), even when the
// draw rate never comes due.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/speaker.h"
#include "common/user_record.h"
#include "tests/fakes/drawn_picture.h"
#include "tests/fakes/fake_board.h"
#include "tests/fakes/fake_file_system.h"
#include "tests/fakes/standard_error_capture.h"
#include "tov/tov_run.h"

namespace bbs::tov {
namespace {

// A run on the fake board, with the default tov.prm and two active users.
struct DrawingPlatform : DrawingBoard {
  DrawingPlatform() {
    fs.Put("tov.prm", "USERS\r\nBULLET7\r\nBBS User's Directory\r\n5\r\n10\r\n");
    fs.Put("USERS", BuildUserRecord("ANN SMITH", 20, "SPRINGFIELD") +
                        BuildUserRecord("BOB JONES", 30, "NORTHWICK"));
  }
};

TEST(TovRunDrawingTest, EachMessageIsDrawnBeforeTheStepAfterIt) {
  struct Case {
    std::string name;
    std::function<void(DrawingPlatform&)> arrange;
    std::string command_line;
    std::string moment;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"banner, before tov.prm", [](DrawingPlatform&) {}, "", "open tov.prm", "TOV.EXE"},
      {"refusal, before the log", [](DrawingPlatform&) {}, "1", "open tov.log",
       " Today is not the Day of the Week specified "},
      {"empty user file, before the log", [](DrawingPlatform& t) { t.fs.Put("USERS", ""); }, "",
       "open tov.log", " Input file USERS was missing and was created as a null file "},
      {"reading, before the first record", [](DrawingPlatform&) {}, "", "read USERS",
       " Reading  2  Records "},
      {"sorting, before the sort", [](DrawingPlatform&) {}, "", "command sort <tmpuser >tmpuser2",
       " Sorting 2 Active Users "},
      {"creating, before the log", [](DrawingPlatform&) {}, "", "open tov.log",
       " Creating BULLET7 "},
      {"creating, before the bulletin", [](DrawingPlatform&) {}, "", "open BULLET7",
       " Creating BULLET7 "},
      {"error number, before the log",
       [](DrawingPlatform& t) { t.fs.FailNext("USERS", Operation::kOpenRandom, EACCES); }, "",
       "open tov.log", " Error Number 75 encountered "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingPlatform test;
    c.arrange(test);
    StandardErrorCapture standard_error;

    tov::Run(test.platform, c.command_line);

    EXPECT_TRUE(Shows(test.witness.At(c.moment), c.shown)) << c.shown;
  }
}

}  // namespace
}  // namespace bbs::tov
