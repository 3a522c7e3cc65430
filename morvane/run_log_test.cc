/*
 * Pins the exact text of the run's log entries and of one notice for standard error, and the
 * choice of an error entry from an error number and a run stage. Small helpers build fixed-width
 * fields and times, and turn the functions that append to a line into ones that return a string,
 * so a test compares a result with a literal. The tests share no state and open no files, and the
 * date and time are passed in.
 */
#include "morvane/run_log.h"

#include <gtest/gtest.h>

#include <string>

namespace bbs::morvane {
namespace {

CivilTime At(int year, int month, int day, int hour, int minute, int second) {
  CivilTime time;
  time.year = year;
  time.month = month;
  time.day = day;
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  return time;
}

// Fills a text with blanks as a fixed-width record field is filled. resize also cuts a text longer
// than `width`, so a value meant to overflow its field is passed without this helper, as the
// 32-character city below is.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string ChangeEntry(std::string_view name_field, std::string_view old_city,
                        std::string_view new_city) {
  std::string line;
  AppendChangeEntry(line, name_field, old_city, new_city);
  return line;
}

// The line starts with five characters that are cut off again at the end. Were the entry to
// replace the line instead of being appended to it, the cut would take the entry's own five
// leading blanks and the comparisons below would fail.
std::string NotFoundEntry(std::string_view name) {
  std::string line = "kept ";
  AppendNotFoundEntry(line, name);
  return line.substr(5);
}

// Trimming works on the right end alone: " A\t" keeps its leading blank, which follows the entry's
// five and makes six, and a tab is not a blank, so it stays.
TEST(ChangeEntryTest, ShowsStoredNameAndOldCityAndNewCityRightTrimmed) {
  EXPECT_EQ(
      "     JOHN SAMPLE's city changed from NORTHWICK to GREENVALE",
      ChangeEntry(Padded("JOHN SAMPLE", 31), Padded("NORTHWICK", 24), Padded("GREENVALE", 24)));
  // Only blanks are trimmed; a new city over 24 characters is shown whole.
  EXPECT_EQ("      A\t's city changed from \t to A CITY NAME THAT IS FAR TOO LONG",
            ChangeEntry(Padded(" A\t", 31), Padded("\t", 24), "A CITY NAME THAT IS FAR TOO LONG"));
}

// Trimming comes before the mark is replaced. The city's last \x1a stops the trimming, then
// becomes a blank itself, which is why two blanks stand before "to".
TEST(ChangeEntryTest, EndOfFileMarkFromTheUserFileIsWrittenAsBlank) {
  EXPECT_EQ("     JOHN SAMPLE's city changed from NORTH WICK  to GREENVALE",
            ChangeEntry(Padded("JOHN SAMPLE", 31), Padded("NORTH\x1aWICK\x1a", 24),
                        Padded("GREENVALE", 24)));
  // The literal is split after \x1a because a hex escape takes in as many hex digits as follow,
  // and B is one. An empty old city leaves the blanks on both sides of it, so two stand together.
  EXPECT_EQ("     A B's city changed from  to X", ChangeEntry("A\x1a"
                                                              "B",
                                                              "", "X"));
}

// On standard error the code page 437 of the entry is UTF-8, as cron mail
// and a terminal show it.
TEST(UnloggedChangeNoticeTest, ShowsTheEntryInUtf8) {
  // The entry's five leading blanks are dropped. Byte 9A of code page 437 becomes the two UTF-8
  // bytes C3 9C, while the control byte 07 is spelt out as a backslash, x07.
  EXPECT_EQ(
      "record 3 was changed but not logged: ANN's city changed from Z\xC3\x9CRICH to "
      "B\\x07ERN",
      UnloggedChangeNotice(3,
                           "     ANN's city changed from Z\x9ARICH to B\x07"
                           "ERN"));
}

TEST(NotFoundEntryTest, ShowsNormalisedNameRightTrimmed) {
  EXPECT_EQ("     No name match found for MARY EXAMPLE", NotFoundEntry(Padded("MARY EXAMPLE", 31)));
  EXPECT_EQ("     No name match found for ", NotFoundEntry(Padded("", 31)));
}

// Counts are written without padding or separators, as 10000 shows, while month, day and time take
// two digits: 1, 2, 2026 gives 01-02-2026.
TEST(SummaryEntryTest, CountsAreFramedByBlanks) {
  EXPECT_EQ(" 1 city entries changed and 1 were not located on 12-20-1989 at 02:01:37",
            SummaryEntry(1, 1, At(1989, 12, 20, 2, 1, 37)));
  EXPECT_EQ(" 0 city entries changed and 10000 were not located on 01-02-2026 at 23:05:09",
            SummaryEntry(0, 10000, At(2026, 1, 2, 23, 5, 9)));
}

TEST(ErrorEntryTextTest, EachEntryEndsWithDateAndTime) {
  const CivilTime now = At(1989, 12, 21, 2, 0, 4);
  // The three file entries show no number, so this one does not appear in their text. The general
  // entry does show it, as 62 and 5 below.
  const ErrorNumber any = ErrorNumber::kFileNotFound;
  EXPECT_EQ("Parameter file (MORVANE.PRM) not found on 12-21-1989 at 02:00:04",
            ErrorEntryText(ErrorEntry::kParameterFile, any, now));
  EXPECT_EQ("Specified User file not found on 12-21-1989 at 02:00:04",
            ErrorEntryText(ErrorEntry::kUserFile, any, now));
  EXPECT_EQ("Session data file (MORVANE.DAT) not found on 12-21-1989 at 02:00:04",
            ErrorEntryText(ErrorEntry::kSessionDataFile, any, now));
  EXPECT_EQ("Untrapped error number 62 encountered on 12-21-1989 at 02:00:04",
            ErrorEntryText(ErrorEntry::kGeneral, ErrorNumber::kInputPastEndOfFile, now));
  EXPECT_EQ("Untrapped error number 5 encountered on 12-21-1989 at 02:00:04",
            ErrorEntryText(ErrorEntry::kGeneral, ErrorNumber::kIllegalFunctionCall, now));
}

// The stage decides only for file not found, and only in the three stages that open a file. The
// other numbers tried here give the general entry even in such a stage.
TEST(ChooseErrorEntryTest, FileNotFoundNamesTheFileBeingOpened) {
  struct Case {
    ErrorNumber number;
    RunStage stage;
    ErrorEntry entry;
  };
  const Case cases[] = {
      {ErrorNumber::kFileNotFound, RunStage::kParameter, ErrorEntry::kParameterFile},
      {ErrorNumber::kFileNotFound, RunStage::kUserFile, ErrorEntry::kUserFile},
      {ErrorNumber::kFileNotFound, RunStage::kSessionOpen, ErrorEntry::kSessionDataFile},
      {ErrorNumber::kFileNotFound, RunStage::kProcessing, ErrorEntry::kGeneral},
      {ErrorNumber::kFileNotFound, RunStage::kUnset, ErrorEntry::kGeneral},
      {ErrorNumber::kInputPastEndOfFile, RunStage::kParameter, ErrorEntry::kGeneral},
      {ErrorNumber::kPathNotFound, RunStage::kUserFile, ErrorEntry::kGeneral},
      {ErrorNumber::kPathFileAccessError, RunStage::kSessionOpen, ErrorEntry::kGeneral},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.entry, ChooseErrorEntry(c.number, c.stage))
        << AsInt(c.number) << " in stage " << static_cast<int>(c.stage);
  }
}

}  // namespace
}  // namespace bbs::morvane
