/*
 * Checks log entries byte for byte: the text alone with fixed date and time strings, then the
 * whole append through a fake file system and clock. The tests start from one shared set of facts
 * and change only the field in question.
 */
#include "tov/tov_log.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_file_system.h"

namespace bbs::tov {
namespace {

LogFacts Facts() {
  LogFacts facts;
  facts.user_file = "USERS";
  facts.bulletin_file = "BULLET7";
  // Three different counts, so that two swapped in the entry would show: 42 active, 1 SYSOP, 3 low
  // security.
  facts.counts = {42, 1, 3};
  facts.error = ErrorNumber::kInputPastEndOfFile;
  return facts;
}

TEST(LogEntryTextTest, WritesEachKindToTheByte) {
  EXPECT_EQ("... DoW parameter did not match on 12-18-1989 at 02:00:05\r\n",
            LogEntryText(LogKind::kWeekdayRefused, Facts(), "12-18-1989", "02:00:05"));
  EXPECT_EQ(".. Input file USERS not found on 12-19-1989 at 02:00:04\r\n",
            LogEntryText(LogKind::kEmptyUserFile, Facts(), "12-19-1989", "02:00:04"));
  // Eleven blanks stand before the 1: ten from the entry's literal and one from the number's own
  // leading blank.
  EXPECT_EQ(
      "BULLET7 created with 42 active users on 12-20-1989 at 02:01:37\r\n"
      "           1 SYSOP user(s) and 3 low security user(s) ignored\r\n",
      LogEntryText(LogKind::kBulletinCreated, Facts(), "12-20-1989", "02:01:37"));
  EXPECT_EQ("!! .. OTHER ERROR, 62 - occurred on 12-21-1989 at 02:01:12\r\n",
            LogEntryText(LogKind::kOtherError, Facts(), "12-21-1989", "02:01:12"));
}

TEST(LogEntryTextTest, FramesErrorNumbersOfAnyWidthInBlanks) {
  LogFacts facts = Facts();
  facts.error = ErrorNumber::kIllegalFunctionCall;
  EXPECT_EQ("!! .. OTHER ERROR, 5 - occurred on 01-02-2027 at 03:04:05\r\n",
            LogEntryText(LogKind::kOtherError, facts, "01-02-2027", "03:04:05"));
  // The cast supplies a three-digit number, to show that the blanks stay single at that width too.
  facts.error = static_cast<ErrorNumber>(100);
  EXPECT_EQ("!! .. OTHER ERROR, 100 - occurred on 01-02-2027 at 03:04:05\r\n",
            LogEntryText(LogKind::kOtherError, facts, "01-02-2027", "03:04:05"));
}

TEST(LogEntryTextTest, CountsZeroAsTheDigitZero) {
  LogFacts facts = Facts();
  facts.counts = {};
  EXPECT_EQ(
      "BULLET7 created with 0 active users on 12-20-1989 at 02:01:37\r\n"
      "           0 SYSOP user(s) and 0 low security user(s) ignored\r\n",
      LogEntryText(LogKind::kBulletinCreated, facts, "12-20-1989", "02:01:37"));
}

TEST(WriteLogEntryTest, AppendsWithTheTimeOfWriting) {
  FakeFileSystem file_system;
  // This line must survive, which shows that the log is extended and not replaced.
  file_system.Put("tov.log", "earlier\r\n");
  FakeClock clock;
  // Second 7 with 60 after it is expected as 08, so the time text rounds up here.
  clock.Set({2026, 12, 20, 10, 15, 7, 60});
  Files files(file_system);
  WriteLogEntry(files, clock, LogKind::kWeekdayRefused, Facts());
  EXPECT_EQ("earlier\r\n... DoW parameter did not match on 12-20-2026 at 10:15:08\r\n",
            file_system.Contents("tov.log"));
}

}  // namespace
}  // namespace bbs::tov
