#include "tov/sort_and_load.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/files.h"
#include "tests/fakes/expect_raises.h"
#include "tests/fakes/fake_file_system.h"
#include "tov/file_plan.h"

namespace bbs::tov {
namespace {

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
  CheckListCapacity(32767.49f);
  EXPECT_RAISES(ErrorNumber::kOverflow, CheckListCapacity(32767.5f));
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
