#include "tov/user_scan.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/files.h"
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

TEST(ClassifyTest, TakesTheFirstRuleThatFits) {
  const SecurityLevels levels{5, 10};
  EXPECT_EQ(RecordClass::kLowSecurity, Classify(4, NameField("ANN SMITH"), levels));
  EXPECT_EQ(RecordClass::kActiveUser, Classify(5, NameField("ANN SMITH"), levels));
  EXPECT_EQ(RecordClass::kSysop, Classify(10, NameField("ANN SMITH"), levels));
  EXPECT_EQ(RecordClass::kSysop, Classify(10, NameField("1ST"), levels));
  EXPECT_EQ(RecordClass::kActiveUser, Classify(20, NameField("ann smith"), levels));
  EXPECT_EQ(RecordClass::kActiveUser, Classify(20,
                                               NameField("\x8E"
                                                         "DE"),
                                               levels));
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
      {1, 3, "ANN", 1, true},         {2, 3, "ANN", -31999, true},
      {3, 3, "ANN", 1, true},          // the last record of a whole count
      {2, 2.34375f, "ANN", 1, true},   // the last whole record before a short one
      {3, 2.34375f, "ANN", 1, false},  // the short record
      {1, 3, "ANN", -32000, false},   {1, 3, "ANN", -32768, false},
      {1, 3, "@ANN", 1, false},       {1, 3, " ANN", 1, false},
      {1, 3, "1ANN", 1, false},       {1, 3, "ann", 1, true},
      {1, 3, "\x80", 1, true},        {1, 3, std::string(1, '\0'), 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.counted,
              CountsAsLowSecurity(c.record_number, c.record_count, NameField(c.name), c.security))
        << c.record_number << " of " << c.record_count << " " << c.name << " " << c.security;
  }
}

// ---- The scan and what it tells ----

// Writes down what the scan tells, one word and count an event.
class RecordingObserver : public ScanObserver {
 public:
  void ActiveUserCounted(float active_users) override { Add("active", active_users); }
  void SysopRecordSeen(float sysop_records) override { Add("sysop", sysop_records); }
  void ScanEnded() override { events.push_back("ended"); }

  std::vector<std::string> events;

 private:
  void Add(const char* what, float count) {
    events.push_back(what + (" " + std::to_string(static_cast<int>(count))));
  }
};

// A record of blanks but for its name and security level.
std::string UserRecord(const std::string& name, std::int16_t security) {
  return BuildUserRecord(name, security, "", ' ');
}

enum class WorkFile { kWritable, kFull };

// One scan of `users` with the levels 5 and 10; with WorkFile::kFull the
// first write of the work file fails with a full disk.
struct ScanRun {
  ScanRun(const std::string& users, WorkFile work_file) {
    fs.Put("USERS", users);
    files.OpenRandom("USERS", kUserFileNumber);
    files.OpenOutput(std::string(kWorkFileName), kWorkFileNumber);
    if (work_file == WorkFile::kFull) {
      fs.FailNext(std::string(kWorkFileName), Operation::kWrite, ENOSPC);
    }
    const float record_count = static_cast<float>(users.size()) / 128;
    try {
      counts = ScanUsers(files, observer, {5, 10}, record_count);
    } catch (const Failure& failure) {
      raised = failure.number();
    }
  }

  FakeFileSystem fs;
  Files files{fs};
  RecordingObserver observer;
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
    ScanRun run(c.users, WorkFile::kWritable);
    EXPECT_EQ(std::nullopt, run.raised) << c.what;
    EXPECT_EQ(c.low_security_records, run.counts.low_security_records) << c.what;
  }
}

TEST(ScanUsersTest, TellsEachCountAsItGrowsInRecordOrderThenTheEnd) {
  const std::string users = UserRecord("ANN SMITH", 20) + UserRecord("THE SYSOP", 10) +
                            UserRecord("BOB LOWE", 1) + UserRecord("1ST USER", 20) +
                            UserRecord("CAROL ADAMS", 5) + UserRecord("SECOND SYSOP", 10) +
                            UserRecord("DAN SHORT", 20).substr(0, 60);  // a short last record
  ScanRun run(users, WorkFile::kWritable);
  EXPECT_EQ(std::nullopt, run.raised);
  EXPECT_EQ(
      (std::vector<std::string>{"active 1", "sysop 1", "active 2", "sysop 2", "active 3", "ended"}),
      run.observer.events);
  EXPECT_EQ(3, run.counts.active_users);
  EXPECT_EQ(2, run.counts.sysop_records);
}

// A failure ends the scan: the end is told once, after the last count that
// was reached, and the failure goes on.
TEST(ScanUsersTest, FailureIsToldAsTheEndBeforeItGoesOn) {
  std::string users;
  for (int i = 0; i < 1200; ++i) users += UserRecord("ANN SMITH", 5);  // fills the buffer
  ScanRun run(users, WorkFile::kFull);
  EXPECT_EQ(ErrorNumber::kDiskFull, run.raised);
  const std::vector<std::string>& events = run.observer.events;
  ASSERT_LT(1u, events.size());
  EXPECT_EQ("ended", events.back());
  for (std::size_t i = 0; i + 1 < events.size(); ++i) {
    EXPECT_EQ("active " + std::to_string(i + 1), events[i]);
  }
  EXPECT_GT(1200u, events.size());
}

}  // namespace
}  // namespace bbs::tov
