#include "tov/user_scan.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/console.h"
#include "common/files.h"
#include "common/screen.h"
#include "common/speaker.h"
#include "common/terminal.h"
#include "common/user_record.h"
#include "tests/fakes/expect_raises.h"
#include "tests/fakes/fake_file_system.h"
#include "tov/file_plan.h"

namespace bbs::tov {
namespace {

std::string NameField(std::string name) {
  name.resize(31, ' ');
  return name;
}

TEST(ReorderNameTest, MovesTheFirstWordBehindTheRest) {
  struct Case {
    std::string name;
    std::string listed;
  };
  const Case cases[] = {
      {"FIRST LAST", "LAST, FIRST"},
      {"FIRST MIDDLE LAST", "MIDDLE LAST, FIRST"},
      {"FIRST  LAST", " LAST, FIRST"},
      {"ONLY", ", ONLY"},
      {"Ann lower", "lower, Ann"},
      {std::string(31, 'X'), std::string(31, 'X')},
      {std::string(30, 'X') + " ", ", " + std::string(30, 'X')},
  };
  for (const Case& c : cases) EXPECT_EQ(c.listed, ListedName(NameField(c.name))) << c.name;
}

TEST(ReorderNameTest, ReusesTheGivenStorage) {
  std::string listed = "something longer than any listed name ever is";
  ReorderName(NameField("CAROL ADAMS"), listed);
  EXPECT_EQ("ADAMS, CAROL", listed);
}

TEST(ClassifyTest, TakesTheFirstRuleThatFits) {
  const SecurityLevels levels{5, 10};
  EXPECT_EQ(RecordClass::kLowSecurity, Classify(4, NameField("ANN SMITH"), levels));
  EXPECT_EQ(RecordClass::kActiveUser, Classify(5, NameField("ANN SMITH"), levels));
  EXPECT_EQ(RecordClass::kSysop, Classify(10, NameField("ANN SMITH"), levels));
  EXPECT_EQ(RecordClass::kSysop, Classify(10, NameField("1ST"), levels));
  EXPECT_EQ(RecordClass::kActiveUser, Classify(20, NameField("ann smith"), levels));
  EXPECT_EQ(RecordClass::kActiveUser, Classify(20, NameField("\x8E" "DE"), levels));
  EXPECT_EQ(RecordClass::kNone, Classify(20, NameField("1ST USER"), levels));
  EXPECT_EQ(RecordClass::kNone, Classify(20, NameField(" ANN"), levels));
  EXPECT_EQ(RecordClass::kNone, Classify(20, NameField("@ANN"), levels));
  EXPECT_EQ(RecordClass::kNone, Classify(20, std::string(31, '\0'), levels));
}

TEST(ClassifyTest, MinimumAboveSysopLevelMakesSysopsLowSecurity) {
  EXPECT_EQ(RecordClass::kLowSecurity, Classify(10, NameField("ANN SMITH"), {20, 10}));
}

TEST(CountsAsLowSecurityTest, NeedsWholeRecordLetterNameAndLevelAboveMinus32000) {
  struct Case {
    float record_number;
    float record_count;
    std::string name;
    float security;
    bool counted;
  };
  const Case cases[] = {
      {1, 3, "ANN", 1, true},
      {2, 3, "ANN", -31999, true},
      {3, 3, "ANN", 1, true},  // the last record of a whole count
      {2, 2.34375f, "ANN", 1, true},  // the last whole record before a short one
      {3, 2.34375f, "ANN", 1, false},  // the short record
      {1, 3, "ANN", -32000, false},
      {1, 3, "ANN", -32768, false},
      {1, 3, "@ANN", 1, false},
      {1, 3, " ANN", 1, false},
      {1, 3, "1ANN", 1, false},
      {1, 3, "ann", 1, true},
      {1, 3, "\x80", 1, true},
      {1, 3, std::string(1, '\0'), 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.counted, CountsAsLowSecurity(c.record_number, c.record_count,
                                             NameField(c.name), c.security))
        << c.record_number << " of " << c.record_count << " " << c.name << " " << c.security;
  }
}

TEST(MakeWorkFileSafeTest, ReplacesTheBytesThatWouldBreakTheLine) {
  std::string text = "O\"HARA\rX\nY\x1aZ, ok";
  MakeWorkFileSafe(text);
  EXPECT_EQ("O'HARA X Y Z, ok", text);
}

TEST(MakeWorkFileSafeTest, KeepsEveryOtherByte) {
  std::string text = std::string("\0\t,'\x8E\xFF", 6);
  MakeWorkFileSafe(text);
  EXPECT_EQ(std::string("\0\t,'\x8E\xFF", 6), text);
}

// ---- The scan and its live count ----

// A display that claims a terminal, so the scan paints every count.
class ClaimsTerminalDisplay : public Display {
 public:
  void Update(Screen& screen, DrawTiming) override { screen.TakeChanges(); }
  void Finish(Screen&) override {}
  bool IsTerminal() const override { return true; }
};

// A record of blanks but for its name and security level.
std::string UserRecord(const std::string& name, std::int16_t security) {
  return BuildUserRecord(name, security, "", ' ');
}

// One scan of `users` with the levels 5 and 10; `fail_work_file` makes the
// first write of the work file fail with a full disk.
struct ScanRun {
  ScanRun(std::unique_ptr<Display> display, const std::string& users, bool fail_work_file)
      : console(std::move(display), std::make_unique<SilentSpeaker>()) {
    fs.Put("USERS", users);
    files.OpenRandom("USERS", kUserFileNumber);
    files.OpenOutput(std::string(kWorkFileName), kWorkFileNumber);
    if (fail_work_file) fs.FailNext(std::string(kWorkFileName), Operation::kWrite, ENOSPC);
    const float record_count = static_cast<float>(users.size()) / 128;
    try {
      counts = ScanUsers(files, console, {5, 10}, record_count);
    } catch (const Failure& failure) {
      raised = failure.number();
    }
  }

  FakeFileSystem fs;
  Files files{fs};
  Console console;
  ScanCounts counts;
  std::optional<ErrorNumber> raised;
};

// The low-security count takes every whole record, the last one included;
// a short record at the end is never counted.
TEST(ScanUsersTest, CountsTheLowSecurityRecordThatIsLast) {
  struct Case {
    const char* what;
    std::string users;
    float low_security_records;
  };
  const std::string active = UserRecord("ANN SMITH", 20);
  const std::string low = UserRecord("BOB LOWE", 1);
  const Case cases[] = {
      {"last of whole records", active + low, 1},
      {"the only record", low, 1},
      {"first and last", low + active + low, 2},
      {"last whole one, then a short one", active + low + low.substr(0, 100), 1},
      {"a short one only", active + low.substr(0, 100), 0},
  };
  for (const Case& c : cases) {
    ScanRun run(std::make_unique<NullDisplay>(), c.users, false);
    EXPECT_EQ(std::nullopt, run.raised) << c.what;
    EXPECT_EQ(c.low_security_records, run.counts.low_security_records) << c.what;
  }
}

void ExpectSameScreen(const Screen& expected, const Screen& actual) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      EXPECT_EQ(expected.At(row, column), actual.At(row, column)) << row << ", " << column;
    }
  }
  EXPECT_EQ(expected.cursor_row(), actual.cursor_row());
  EXPECT_EQ(expected.cursor_column(), actual.cursor_column());
  EXPECT_EQ(expected.attribute(), actual.attribute());
}

// Without a terminal only the last count is painted, before a SYSOP line,
// at the end and at a failure; the screen is the one painting every count
// gives.
TEST(ScanUsersTest, ScreenWithoutTerminalIsTheOneEveryCountPaints) {
  // Active users, with one SYSOP record at `sysop`.
  const auto users_with_sysop = [](int count, int sysop) {
    std::string users;
    for (int i = 0; i < count; ++i) {
      users += i == sysop ? UserRecord("THE SYSOP", 10) : UserRecord("ANN SMITH", 5);
    }
    return users;
  };
  const std::string few = users_with_sysop(14, 4);
  const std::string many = users_with_sysop(1200, 700);  // fills the work file's buffer
  for (bool fail : {false, true}) {
    SCOPED_TRACE(fail ? "failing work file" : "whole scan");
    const std::string& users = fail ? many : few;
    ScanRun every(std::make_unique<ClaimsTerminalDisplay>(), users, fail);
    ScanRun last(std::make_unique<NullDisplay>(), users, fail);
    EXPECT_EQ(fail ? std::optional(ErrorNumber::kDiskFull) : std::nullopt, last.raised);
    ExpectSameScreen(every.console.screen(), last.console.screen());
    if (!fail) {
      EXPECT_EQ("  13 ", last.console.screen().RowText(17).substr(47, 5));
    }
  }
}

}  // namespace
}  // namespace bbs::tov
