#include "tov/sort_and_load.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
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
  UserList Load(const std::string& bytes) {
    file_system_.Put("tmpuser2", bytes);
    return LoadSortedWorkFile(file_system_, ActiveUsers::kFound);
  }

  FakeFileSystem file_system_;
};

TEST_F(LoadTest, KeepsListedEntriesInFileOrder) {
  const UserList list = Load(
      "\", ONLY\",\"TOWN                    \"\r\n"
      "\"ADAMS, CAROL\",\"ALDERGROVE, KS          \"\r\n"
      "\"BAKER, TOM\",\"" +
      std::string(24, '\0') + "\"\r\n");
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ("ADAMS, CAROL", list.name(0));
  EXPECT_EQ("ALDERGROVE, KS          ", list.city(0));
  EXPECT_EQ("BAKER, TOM", list.name(1));
  EXPECT_EQ("", list.city(1));
}

// The usual lines are seen in place, any other is read by the rule: a file
// read whole gives the list that the same bytes read in order (a pipe) do.
TEST_F(LoadTest, AFileReadWholeGivesTheListThatReadingItInOrderGives) {
  const std::string zeros(24, '\0');
  const std::string bytes =
      "\"ADAMS, CAROL\",\"ALDERGROVE, KS          \"\r\n"
      "\"BAKER, TOM\",\"" +
      zeros + "\"\r\n" +                          // a city of zero bytes
      "\"CRUZ\0, ANA\",\"BOSTON\"\r\n"s +         // a zero byte in a name
      "\"DIAZ, ROSA\" , \"DUNHOLLOW\"\r\n"        // blanks around the comma
      "EVANS PAT,ELM CITY\r\n"                    // unquoted fields
      "\"FOX, AL\",\"A\",\"GRAY, JO\",\"B\"\r\n"  // two entries on a line
      "\", ONLY\",\"TOWN\"\r\n"                   // not listed
      "\"HILL, MAY\",\"HOPE\"\r\n"
      "\x1a\"AFTER, MARK\",\"X\"\r\n";  // after the end-of-file mark
  const UserList whole = Load(bytes);
  file_system_.MakePipe("tmpuser2");
  const UserList in_order = LoadSortedWorkFile(file_system_, ActiveUsers::kFound);
  ASSERT_EQ(8u, whole.size());
  ASSERT_EQ(whole.size(), in_order.size());
  for (std::size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ(in_order.name(i), whole.name(i)) << i;
    EXPECT_EQ(in_order.city(i), whole.city(i)) << i;
  }
  EXPECT_EQ("", whole.city(1));
  EXPECT_EQ("CRUZ, ANA", whole.name(2));
  EXPECT_EQ("ELM CITY", whole.city(4));
  EXPECT_EQ("GRAY, JO", whole.name(6));
  EXPECT_EQ("HOPE", whole.city(7));
}

TEST_F(LoadTest, OnlyOneWordNamesGiveAnEmptyList) {
  EXPECT_TRUE(Load("\", ONLY\",\"TOWN\"\r\n\", TWO\",\"TOWN\"\r\n").empty());
}

TEST_F(LoadTest, EmptySortedFileIsInputPastEndWhenActiveUsersWereFound) {
  EXPECT_RAISES(ErrorNumber::kInputPastEndOfFile, Load(""));
}

TEST_F(LoadTest, EmptySortedFileIsAnEmptyListWhenNoActiveUserWasFound) {
  for (const std::string bytes : {"", "\x1a", "\x1a\"X\",\"Y\"\r\n"}) {
    file_system_.Put("tmpuser2", bytes);
    EXPECT_TRUE(LoadSortedWorkFile(file_system_, ActiveUsers::kNoneFound).empty())
        << bytes.size() << " bytes";
  }
  // Lines that are there are read as ever.
  file_system_.Put("tmpuser2", "\"ADAMS, CAROL\",\"ALDERGROVE, KS\"\r\n");
  EXPECT_EQ(1u, LoadSortedWorkFile(file_system_, ActiveUsers::kNoneFound).size());
}

TEST_F(LoadTest, MissingSortedFileIsNotFound) {
  for (ActiveUsers scan_found : {ActiveUsers::kFound, ActiveUsers::kNoneFound}) {
    EXPECT_RAISES(ErrorNumber::kFileNotFound, LoadSortedWorkFile(file_system_, scan_found));
  }
}

}  // namespace
}  // namespace bbs::tov
