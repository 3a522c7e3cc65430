#include "morvane/name_index.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/user_record.h"
#include "tests/fakes/expect_raises.h"
#include "tests/fakes/fake_file_system.h"

namespace bbs::morvane {
namespace {

// A name field as the user file holds it: padded with blanks to 31 bytes.
std::string Field(const std::string& name) { return name + std::string(31 - name.size(), ' '); }

class NameIndexTest : public ::testing::Test {
 protected:
  // The index over the first `whole_records` records of a user file of the given names.
  NameIndex& IndexOf(const std::vector<std::string>& names, std::int32_t whole_records,
                     Batch batch = Batch::kMore) {
    std::string users;
    for (const std::string& name : names) users += BuildUserRecord(name, 0, "CITY", 'x');
    fs_.Put("USERS", users);
    files_.OpenRandom("USERS", 1, 128);
    index_.emplace(files_, 1, whole_records, batch);
    return *index_;
  }

  FakeFileSystem fs_;
  Files files_{fs_};
  std::optional<NameIndex> index_;
};

TEST_F(NameIndexTest, FindsTheLowestRecordHoldingTheWholeNameField) {
  const std::string full(31, 'Z');
  const std::string last_byte_apart = std::string(30, 'Z') + 'Y';
  NameIndex& index =
      IndexOf({"ANN", "BOB", "ANN", "ann", full, "BOB", last_byte_apart, "\x81MILE"}, 8);
  struct Case {
    std::string name;
    std::int32_t record;
  };
  const Case cases[] = {
      {Field("ANN"), 1},
      {Field("BOB"), 2},
      {Field("ann"), 4},
      {full, 5},
      {last_byte_apart, 7},
      {Field("\x81MILE"), 8},
      {Field("CID"), 0},
      {Field("AN"), 0},
      {Field("ANN ") + " ", 0},  // 32 bytes
      {"ANN", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.record, index.FirstRecordWith(c.name)) << c.name;
}

TEST_F(NameIndexTest, HoldsOnlyTheWholeRecordsItIsGiven) {
  NameIndex& index = IndexOf({"ANN", "BOB", "CID"}, 2);
  EXPECT_EQ(2, index.FirstRecordWith(Field("BOB")));
  EXPECT_EQ(0, index.FirstRecordWith(Field("CID")));
}

TEST_F(NameIndexTest, EmptyFileHoldsNoName) {
  NameIndex& index = IndexOf({}, 0);
  EXPECT_EQ(0, index.FirstRecordWith(Field("")));
  EXPECT_EQ(0, index.FirstRecordWith(Field("ANN")));
}

// Enough names that their slots collide and probes run on past taken slots.
TEST_F(NameIndexTest, EveryNameOfALargeFileIsFoundAtItsFirstRecord) {
  std::vector<std::string> names;
  for (int n = 0; n < 3000; ++n) names.push_back("USER " + std::to_string(n % 2000));
  NameIndex& index = IndexOf(names, 3000);
  for (int n = 0; n < 2000; ++n) {
    ASSERT_EQ(n + 1, index.FirstRecordWith(Field("USER " + std::to_string(n)))) << n;
  }
  EXPECT_EQ(0, index.FirstRecordWith(Field("USER 2000")));
}

// A search reads only as far as a record holding its name (one read ahead
// here, of the file's first 512 records); the index reads on when a later
// search needs more.
std::vector<std::string> AnnFirstBobLate() {
  std::vector<std::string> names(1200, "FILLER");
  names[0] = "ANN";
  names[1100] = "BOB";
  return names;
}

TEST_F(NameIndexTest, TheIndexReadsOnlyAsFarAsTheSearchesNeed) {
  NameIndex& index = IndexOf(AnnFirstBobLate(), 1200);
  fs_.FailNext("USERS", Operation::kRead, EIO, 1);
  EXPECT_EQ(1, index.FirstRecordWith(Field("ANN")));
  EXPECT_EQ(2, index.FirstRecordWith(Field("FILLER")));
  EXPECT_RAISES(ErrorNumber::kDeviceIoError, index.FirstRecordWith(Field("BOB")));
}

TEST_F(NameIndexTest, TheDirectSearchReadsOnlyAsFarAsItsName) {
  NameIndex& index = IndexOf(AnnFirstBobLate(), 1200, Batch::kOneEntry);
  fs_.FailNext("USERS", Operation::kRead, EIO, 1);
  EXPECT_EQ(1, index.FirstRecordWith(Field("ANN")));
}

TEST_F(NameIndexTest, ABatchOfOneEntryFindsTheLowestRecordDirectly) {
  NameIndex& index = IndexOf({"ANN", "BOB", "BOB"}, 3, Batch::kOneEntry);
  EXPECT_EQ(2, index.FirstRecordWith(Field("BOB")));
  EXPECT_EQ(0, index.FirstRecordWith(Field("CID")));
  EXPECT_EQ(0, index.FirstRecordWith("BOB"));
}

}  // namespace
}  // namespace bbs::morvane
