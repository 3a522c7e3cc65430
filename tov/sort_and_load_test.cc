#include "tov/sort_and_load.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/files.h"
#include "tests/fakes/expect_raises.h"
#include "tests/fakes/fake_file_system.h"
#include "tov/file_plan.h"

namespace bbs::tov {
namespace {

using namespace std::string_literals;

TEST(IsListedTest, KeepsNamesFromLetterAOn) {
  EXPECT_TRUE(IsListed("ADAMS, CAROL"));
  EXPECT_TRUE(IsListed("lower, ann"));
  EXPECT_TRUE(
      IsListed("\x8E"
               "DE, X"));
  EXPECT_FALSE(IsListed(", ONLY"));
  EXPECT_FALSE(IsListed(" LAST, FIRST"));
  EXPECT_FALSE(IsListed("2ND, FIRST"));
  EXPECT_FALSE(IsListed("@, X"));
  EXPECT_FALSE(IsListed(""));
}

TEST(CheckListCapacityTest, AllowsUpTo32767Point5Records) {
  CheckListCapacity(32767.49f, "USERS");
  EXPECT_RAISES(ErrorNumber::kOverflow, CheckListCapacity(32767.5f, "USERS"));
}

class LoadTest : public ::testing::Test {
 protected:
  // `bytes` as the sorted file of a scan that wrote `lines` lines.
  UserList Load(const std::string& bytes, std::size_t lines) {
    file_system_.Put("tmpuser2", bytes);
    return LoadSortedWorkFile(file_system_, lines);
  }

  FakeFileSystem file_system_;
};

TEST_F(LoadTest, KeepsListedEntriesInFileOrder) {
  const UserList list = Load(
      "\", ONLY\",\"TOWN                    \"\r\n"
      "\"ADAMS, CAROL\",\"ALDERGROVE, KS          \"\r\n"
      "\"BAKER, TOM\",\"" +
          std::string(24, '\0') + "\"\r\n",
      3);
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ("ADAMS, CAROL", list.name(0));
  EXPECT_EQ("ALDERGROVE, KS          ", list.city(0));
  EXPECT_EQ("BAKER, TOM", list.name(1));
  EXPECT_EQ("", list.city(1));
}

// Every entry is read by the field-reading rule, the usual lines in place:
// a file read whole and the same bytes read in order (a pipe) give one list.
TEST_F(LoadTest, ReadsEveryEntryByTheFieldReadingRuleWholeOrInOrder) {
  const std::string bytes =
      "\"ADAMS, CAROL\",\"ALDERGROVE, KS          \"\r\n"
      "\"BAKER, TOM\",\"" +
      std::string(24, '\0') + "\"\r\n" +          // a city of zero bytes
      "\"CRUZ\0, ANA\",\"BOSTON\"\r\n"s +         // a zero byte in a name
      "\"DIAZ, ROSA\" , \"DUNHOLLOW\"\r\n"        // blanks around the comma
      "EVANS PAT,ELM CITY\r\n"                    // unquoted fields
      "\"FOX, AL\",\"A\",\"GRAY, JO\",\"B\"\r\n"  // two entries on a line
      "\", ONLY\",\"TOWN\"\r\n"                   // not listed
      "\"HILL, MAY\",\"HOPE\"\r\n"
      "\x1a\"AFTER, MARK\",\"X\"\r\n";  // after the end-of-file mark
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"ADAMS, CAROL", "ALDERGROVE, KS          "},
      {"BAKER, TOM", ""},
      {"CRUZ, ANA", "BOSTON"},
      {"DIAZ, ROSA", "DUNHOLLOW"},
      {"EVANS PAT", "ELM CITY"},
      {"FOX, AL", "A"},
      {"GRAY, JO", "B"},
      {"HILL, MAY", "HOPE"},
  };
  for (const bool pipe : {false, true}) {
    SCOPED_TRACE(pipe ? "in order" : "whole");
    file_system_.Put("tmpuser2", bytes);
    if (pipe) file_system_.MakePipe("tmpuser2");
    const UserList list = LoadSortedWorkFile(file_system_, 9);
    std::vector<std::pair<std::string, std::string>> loaded;
    for (std::size_t i = 0; i < list.size(); ++i) {
      loaded.emplace_back(list.name(i), list.city(i));
    }
    EXPECT_EQ(expected, loaded);
    file_system_.Remove("tmpuser2");
  }
}

TEST_F(LoadTest, OnlyOneWordNamesGiveAnEmptyList) {
  EXPECT_TRUE(Load("\", ONLY\",\"TOWN\"\r\n\", TWO\",\"TOWN\"\r\n", 2).empty());
}

TEST_F(LoadTest, EmptySortedFileIsAnEmptyListWhenTheScanWroteNoLine) {
  for (const std::string bytes : {"", "\x1a", "\x1a\"X\",\"Y\"\r\n"}) {
    EXPECT_TRUE(Load(bytes, 0).empty()) << bytes.size() << " bytes";
  }
}

// A sorted file that lost lines (a full disk, a sort that failed, a file cut
// short) never passes for a complete one, read whole or in order.
TEST_F(LoadTest, SortedFileThatIsNotWhatTheScanWroteIsRefused) {
  const std::string two =
      "\"ADAMS, CAROL\",\"ALDERGROVE, KS\"\r\n"
      "\"BAKER, TOM\",\"BRACKWATER, OR\"\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t lines;
    std::optional<ErrorNumber> sort_failure;
    ErrorNumber raised;
    bool told_in_order;  // a pipe tells too
  };
  const Case cases[] = {
      {"empty, lines written", "", 2, {}, ErrorNumber::kInputPastEndOfFile, true},
      {"a line fewer", two, 3, {}, ErrorNumber::kInputPastEndOfFile, true},
      {"a line more", two, 1, {}, ErrorNumber::kInputPastEndOfFile, true},
      {"an unlisted line fewer",
       "\", ONLY\",\"TOWN\"\r\n",
       2,
       {},
       ErrorNumber::kInputPastEndOfFile,
       true},
      {"a line fewer, the sort's disk full", two, 3, ErrorNumber::kDiskFull, ErrorNumber::kDiskFull,
       true},
      {"a line fewer, the sort failed otherwise", two, 3, ErrorNumber::kDeviceIoError,
       ErrorNumber::kInputPastEndOfFile, true},
      {"the last line cut in its city",
       two.substr(0, two.size() - 8),
       2,
       {},
       ErrorNumber::kInputPastEndOfFile,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    file_system_.Put("tmpuser2", c.bytes);
    EXPECT_RAISES(c.raised, LoadSortedWorkFile(file_system_, c.lines, c.sort_failure));
    if (!c.told_in_order) continue;
    file_system_.MakePipe("tmpuser2");
    EXPECT_RAISES(c.raised, LoadSortedWorkFile(file_system_, c.lines, c.sort_failure));
    file_system_.Remove("tmpuser2");
  }
}

TEST_F(LoadTest, MissingSortedFileIsNotFound) {
  for (std::size_t lines : {0, 2}) {
    EXPECT_RAISES(ErrorNumber::kFileNotFound, LoadSortedWorkFile(file_system_, lines));
  }
}

}  // namespace
}  // namespace bbs::tov
