// The real file system on Windows (file_system_windows.cc), run under Wine:
// what differs from POSIX is checked here; the rest is the same seam.
#include <filesystem>
#include <memory>
#include <string>

#include "common/file_system.h"
#include "gtest/gtest.h"

namespace bbs {
namespace {

namespace fs = std::filesystem;

// Exercises the real file system through its FileSystem interface, each test in a directory of its
// own. The fixture makes that directory before the test body and deletes it afterwards; Path and
// Open turn short names into files inside it. The file system object is shared, so only the
// directory keeps one test's files from another's.
class WindowsFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ =
        fs::temp_directory_path() /
        ("bbs-windows-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The seed can repeat between runs, so whatever an interrupted run left under the same name is
    // cleared first.
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  // Runs after the test body has returned, when the file objects held in its locals are already
  // destroyed.
  void TearDown() override { fs::remove_all(directory_); }

  std::string Path(const std::string& name) const { return (directory_ / name).string(); }

  // Opens for reading and writing as a random-access opening; a test that needs another access or
  // operation calls system_ directly.
  std::unique_ptr<SystemFile> Open(const std::string& name, Creation creation) {
    return system_.Open(Path(name), Access::kReadWrite, creation, Operation::kOpenRandom);
  }

  FileSystem& system_ = RealFileSystem();
  fs::path directory_;
};

TEST_F(WindowsFileSystemTest, PositionedAndOrderedAccessKeepTheirOwnPlaces) {
  auto file = Open("USERS", Creation::kCreate);
  file->Write(std::string("abcdef"));
  file->WriteAt(10, std::string("XY"));
  file->Write(std::string("gh"));  // goes on after "abcdef", not after the positioned write
  EXPECT_EQ(12u, file->Size());
  EXPECT_TRUE(file->IsRegular());
  std::string bytes = file->ReadCopy();
  // Bytes 8 and 9 were never written and read as zeros. The explicit length 12 keeps the literal
  // from ending at the first of them.
  EXPECT_EQ(std::string("abcdefgh\0\0XY", 12), bytes);
  file->Resize(4);
  EXPECT_EQ("abcd", file->ReadCopy());
}

TEST_F(WindowsFileSystemTest, AFileOpenHereStaysOpenToOthersForReadingAndWriting) {
  auto held = Open("USERS", Creation::kCreate);
  held->Write(std::string("board"));
  auto other = Open("USERS", Creation::kMustExist);
  other->WriteAt(0, std::string("B"));
  EXPECT_EQ("Board", held->ReadCopy());
  system_.Remove(Path("USERS"));  // sharing lets it go while held
}

TEST_F(WindowsFileSystemTest, NamesAreComparedWithoutRegardToCase) {
  Open("USERS", Creation::kCreate);
  // Equality tells something only because USERS exists: a missing name gives an empty result, and
  // two empty results would compare equal too.
  EXPECT_EQ(system_.Identify(Path("USERS")), system_.Identify(Path("users")));
  EXPECT_TRUE(NameTheSameFile(system_, Path("USERS"), Path("Users")));
  EXPECT_TRUE(NameTheSamePath(system_, Path("TOV.LOG"), Path("tov.log")));  // neither exists
  EXPECT_FALSE(NameTheSameFile(system_, Path("USERS"), Path("tov.log")));
  EXPECT_FALSE(system_.Identify(Path("missing")).has_value());
}

TEST_F(WindowsFileSystemTest, FailuresHaveTheirErrorNumbers) {
  Open("tmpuser", Creation::kCreate);
  // Gives 0 when the action raises nothing, so an expected failure that does not happen fails its
  // check.
  const auto number_of = [&](auto action) {
    try {
      action();
    } catch (const Failure& failure) {
      return AsInt(failure.number());
    }
    return 0;
  };
  EXPECT_EQ(55, number_of([&] { Open("tmpuser", Creation::kCreateNew); }));
  EXPECT_EQ(53, number_of([&] { system_.Remove(Path("missing")); }));
  EXPECT_EQ(53, number_of([&] {
              system_.Open(Path("missing"), Access::kRead, Creation::kMustExist,
                           Operation::kOpenInput);
            }));
  // kCreate makes a missing file but not a missing directory, hence 76 and not 53.
  EXPECT_EQ(76, number_of([&] { Open("no-such-folder/USERS", Creation::kCreate); }));
  EXPECT_FALSE(system_.RemoveIfPresent(Path("missing")));
  EXPECT_TRUE(system_.RemoveIfPresent(Path("tmpuser")));
}

TEST_F(WindowsFileSystemTest, TheBulletinIsReplacedWholeAndNoNewFileIsLeft) {
  auto bulletin = Open("BULLET7", Creation::kCreate);
  // Longer than its replacement, so any old bytes left behind "new" would show in the read below.
  bulletin->Write(std::string("the old bulletin, longer than the new"));
  bulletin->ReplaceWhole("new");
  bulletin.reset();
  auto reader = Open("BULLET7", Creation::kMustExist);
  EXPECT_EQ("new", reader->ReadCopy());
  EXPECT_FALSE(fs::exists(directory_ / "BULLET7.tov-new"));
}

TEST_F(WindowsFileSystemTest, WindowsCodesMapAsTheirConditions) {
  // The operation takes part in the mapping: 112 is a full disk on a write, but file not found on
  // an input opening.
  EXPECT_EQ(ErrorNumber::kDiskFull, ErrorFromSystem(WindowsCode{112}, Operation::kWrite));
  EXPECT_EQ(ErrorNumber::kPathFileAccessError,
            ErrorFromSystem(WindowsCode{32}, Operation::kOpenInput));  // a sharing violation
  EXPECT_EQ(ErrorNumber::kFileNotFound, ErrorFromSystem(WindowsCode{2}, Operation::kOpenInput));
  EXPECT_EQ(ErrorNumber::kFileNotFound, ErrorFromSystem(WindowsCode{2}, Operation::kOpenRandom));
  EXPECT_EQ(ErrorNumber::kFileNotFound,
            ErrorFromSystem(WindowsCode{112}, Operation::kOpenInput));  // kept by none
}

}  // namespace
}  // namespace bbs
