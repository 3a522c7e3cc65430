/*
 * Checks the fatal error report in two steps: first the functions that build its texts, then the
 * whole report sent through a console with a null display and a silent speaker. The second test
 * compares what reached standard error with what the console's screen holds.
 */
#include "common/fatal_report.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/console.h"
#include "common/speaker.h"
#include "common/terminal.h"
#include "tests/fakes/standard_error_capture.h"

namespace bbs {
namespace {

constexpr ProgramName kTov{"tov", "TOV"};

// The screen keeps its text; standard error adds the system's reason.
TEST(FatalReportTest, StandardErrorAddsTheSystemsReasonToTheScreensText) {
  struct Case {
    Failure failure;
    std::string screen_location;
    std::string line;
  };
  // The rows differ in what the failure carries: file and reason, file alone, neither. Each drops
  // one more piece from the line.
  const Case cases[] = {
      {Failure(ErrorNumber::kPathFileAccessError, "tov.log", "Is a directory"), " in TOV (tov.log)",
       "Path/File access error in TOV (tov.log: Is a directory)"},
      {Failure(ErrorNumber::kDiskFull, "tov.log"), " in TOV (tov.log)",
       "Disk full in TOV (tov.log)"},
      {Failure(ErrorNumber::kOutOfMemory), " in TOV", "Out of memory in TOV"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.screen_location, FatalLocationText(c.failure, kTov));
    EXPECT_EQ(c.line, FatalReportLine(c.failure, kTov));
  }
}

TEST(FatalReportTest, TheReportReachesStandardErrorWhenNobodySeesTheScreen) {
  Console console(std::make_unique<NullDisplay>(), std::make_unique<SilentSpeaker>());
  // Has to exist before the report is made, since the line is written during that call.
  StandardErrorCapture standard_error;
  FatalErrorReport(
      console, Failure(ErrorNumber::kPermissionDenied, "tov.log", "Read-only file system"), kTov);
  EXPECT_EQ("tov: Permission denied in TOV (tov.log: Read-only file system)\n",
            standard_error.Drain());
  // The expected text is 34 characters long, so only that much of the row is compared.
  EXPECT_EQ("Permission denied in TOV (tov.log)", console.screen().RowText(2).substr(0, 34));
}

}  // namespace
}  // namespace bbs
