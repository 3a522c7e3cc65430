#include "common/record_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/fakes/expect_raises.h"
#include "tests/fakes/fake_file_system.h"

namespace bbs {
namespace {

// Records of 8 bytes: "R1aaaaaa", "R2bbbbbb", ...
std::string Records(int count) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) {
    bytes += "R" + std::to_string(n) + std::string(6, static_cast<char>('a' + n - 1));
  }
  return bytes;
}

// Another program writing into the file while it is open here.
class RecordFileTest : public testing::Test {
 protected:
  void SetUp() override { fs_.Put("USERS", Records(3)); }

  std::unique_ptr<RecordFile> Open(Access access = Access::kReadWrite) {
    files_.push_back(fs_.Open("USERS", access, Creation::kMustExist, Operation::kOpenRandom));
    auto records = std::make_unique<RecordFile>(*files_.back(), access, 8, "USERS");
    records->MapFields(std::initializer_list<int>{2, 3, 3});
    return records;
  }

  void WriteBehindItsBack(std::size_t offset, const std::string& bytes) {
    std::string contents = fs_.Contents("USERS");
    contents.replace(offset, bytes.size(), bytes);
    fs_.Put("USERS", contents);
  }

  FakeFileSystem fs_;
  std::vector<std::unique_ptr<SystemFile>> files_;
};

TEST_F(RecordFileTest, FieldWriteLeavesTheRestOfTheRecordAsTheFileHoldsIt) {
  auto records = Open();
  records->Read(2);
  WriteBehindItsBack(8, "XYZW");  // bytes 1-4 of record 2
  records->AssignField(2, "new");

  records->WriteField(2, 2);

  EXPECT_EQ("R1aaaaaaXYZWbnewR3cccccc", fs_.Contents("USERS"));
  EXPECT_EQ("R2bbbnew", records->buffer());
}

// A run of reads in order is served from one transfer; a read out of order,
// and a new run after it, read the file as it is then.
TEST_F(RecordFileTest, ReadOutOfOrderOrAfterAWriteSeesTheFileAsItIsNow) {
  auto records = Open();
  records->Read(1);
  records->Read(2);
  WriteBehindItsBack(0, "11");
  WriteBehindItsBack(8, "22");
  WriteBehindItsBack(16, "33");

  records->Read(3);  // still the run's transfer
  EXPECT_EQ("R3cccccc", records->buffer());
  records->Read(1);
  EXPECT_EQ("11aaaaaa", records->buffer());
  records->Read(2);
  EXPECT_EQ("22bbbbbb", records->buffer());

  WriteBehindItsBack(16, "44");
  records->AssignField(0, "W2");
  records->WriteField(2, 0);
  records->Read(3);
  EXPECT_EQ("44cccccc", records->buffer());
}

// The transfers behind the rule above: one for a run of reads in order, one
// for each read out of order, and a new one for a run after a write.
TEST_F(RecordFileTest, ARunOfReadsInOrderIsOneTransfer) {
  fs_.Put("USERS", Records(6));
  auto records = Open();
  records->Read(1);
  records->Read(2);
  records->Read(3);
  EXPECT_EQ(1, fs_.Transfers("USERS"));
  records->Read(6);
  records->Read(5);
  EXPECT_EQ(3, fs_.Transfers("USERS"));
  records->Read(6);  // in order again: the run starts anew
  records->Read(7);  // past the end, within the run
  EXPECT_EQ(4, fs_.Transfers("USERS"));
  EXPECT_TRUE(records->at_end());
  records->WriteField(1, 0);
  records->Read(8);
  records->Read(9);
  EXPECT_EQ(6, fs_.Transfers("USERS"));
}

TEST_F(RecordFileTest, FieldWriteErrors) {
  auto read_only = Open(Access::kRead);
  EXPECT_RAISES(ErrorNumber::kPathFileAccessError, read_only->WriteField(1, 0));
  auto records = Open();
  EXPECT_RAISES(ErrorNumber::kBadRecordNumber, records->WriteField(0, 0));
  EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, records->WriteField(1, 3));
  EXPECT_EQ(Records(3), fs_.Contents("USERS"));
}

}  // namespace
}  // namespace bbs
