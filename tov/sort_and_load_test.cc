#include "tov/sort_and_load.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/command_run.h"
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

// Every entry is read by the field-reading rule, the usual lines in place.
TEST_F(LoadTest, ReadsEveryEntryByTheFieldReadingRule) {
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
  const UserList list = Load(bytes, 9);
  std::vector<std::pair<std::string, std::string>> loaded;
  for (std::size_t i = 0; i < list.size(); ++i) {
    loaded.emplace_back(list.name(i), list.city(i));
  }
  EXPECT_EQ(expected, loaded);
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
// short) never passes for a complete one.
TEST_F(LoadTest, SortedFileThatIsNotWhatTheScanWroteIsRefused) {
  const std::string two =
      "\"ADAMS, CAROL\",\"ALDERGROVE, KS\"\r\n"
      "\"BAKER, TOM\",\"BRACKWATER, OR\"\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t lines;
  };
  const Case cases[] = {
      {"empty, lines written", "", 2},
      {"a line fewer", two, 3},
      {"a line more", two, 1},
      {"an unlisted line fewer", "\", ONLY\",\"TOWN\"\r\n", 2},
      {"the last line cut in its city", two.substr(0, two.size() - 8), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_RAISES(ErrorNumber::kInputPastEndOfFile, Load(c.bytes, c.lines));
  }
}

// Only the file the sort made is read: where this file system created it,
// that very file; else one with a single name. Nothing of another is read.
TEST_F(LoadTest, SortedFileThatIsNotTheOneMadeIsRefused) {
  const std::string line = "\"ADAMS, CAROL\",\"ALDERGROVE, KS\"\r\n";
  auto made = [&](FakeFileSystem& fs) {
    fs.Open("tmpuser2", Access::kWrite, Creation::kCreateNew, Operation::kOpenOutput)
        ->WriteAt(0, line);
  };
  struct Case {
    const char* what;
    std::function<void(FakeFileSystem&)> arrange;
    bool refused;
  };
  const Case cases[] = {
      {"created here", made, false},
      {"put by another program", [&](FakeFileSystem& fs) { fs.Put("tmpuser2", line); }, false},
      {"created here, then another file planted",
       [&](FakeFileSystem& fs) {
         made(fs);
         fs.Plant("tmpuser2", line);
       },
       true},
      {"created here, then a link to another file planted",
       [&](FakeFileSystem& fs) {
         made(fs);
         fs.Put("secret", line);
         fs.Remove("tmpuser2");
         fs.Link("secret", "tmpuser2");
       },
       true},
      {"a second name of another file",
       [&](FakeFileSystem& fs) {
         fs.Put("secret", line);
         fs.Link("secret", "tmpuser2");
       },
       true},
      {"a pipe",
       [&](FakeFileSystem& fs) {
         fs.Put("tmpuser2", line);
         fs.MakePipe("tmpuser2");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFileSystem fs;
    c.arrange(fs);
    if (!c.refused) {
      EXPECT_EQ(1u, LoadSortedWorkFile(fs, 1).size());
      continue;
    }
    EXPECT_RAISES(ErrorNumber::kFileAlreadyOpen, LoadSortedWorkFile(fs, 1));
    EXPECT_EQ(0, fs.Transfers("tmpuser2"));
  }
}

// An interpreter whose last command failed as the test says.
class FailedInterpreter : public CommandInterpreter {
 public:
  explicit FailedInterpreter(std::optional<Failure> failure) : failure_(std::move(failure)) {}
  void Run(std::string_view) override {}
  std::optional<Failure> LastFailure() const override { return failure_; }

 private:
  std::optional<Failure> failure_;
};

// Of what the built-in sort meets, a full disk and a work file it refused
// end the run; anything else is left to the load's check.
TEST(SortWorkFileTest, FullDiskOrRefusedWorkFileEndsTheRun) {
  const std::pair<std::optional<Failure>, std::optional<ErrorNumber>> cases[] = {
      {std::nullopt, std::nullopt},
      {Failure(ErrorNumber::kDiskFull, "tmpuser2"), ErrorNumber::kDiskFull},
      {Failure(ErrorNumber::kFileAlreadyOpen, "tmpuser"), ErrorNumber::kFileAlreadyOpen},
      {Failure(ErrorNumber::kDeviceIoError, "tmpuser2"), std::nullopt},
      {Failure(ErrorNumber::kFileNotFound, "tmpuser"), std::nullopt},
  };
  for (const auto& [failure, raised] : cases) {
    SCOPED_TRACE(failure ? failure->what() : "no failure");
    FailedInterpreter interpreter(failure);
    if (raised) {
      EXPECT_RAISES(*raised, SortWorkFile(interpreter));
    } else {
      EXPECT_NO_THROW(SortWorkFile(interpreter));
    }
  }
}

TEST_F(LoadTest, MissingSortedFileIsNotFound) {
  for (std::size_t lines : {0, 2}) {
    EXPECT_RAISES(ErrorNumber::kFileNotFound, LoadSortedWorkFile(file_system_, lines));
  }
}

}  // namespace
}  // namespace bbs::tov
