/*
 * Checks how system error codes become error numbers, and how files are opened, read, replaced,
 * created, removed and compared by name. The mapping is tested as a plain table, without touching
 * a disk. The real file system is then driven with true failures and files inside temporary
 * directories that are deleted afterwards, so those tests depend on the system's own calls and
 * messages. The default behaviour that the base class builds from simpler operations is tried on
 * an in-memory fake, which can be told to fail the next operation on a name.
 */
#include "common/file_system.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "common/error.h"
#include "tests/fakes/expect_raises.h"
#include "tests/fakes/fake_file_system.h"

namespace bbs {
namespace {

TEST(ErrorFromSystem, MapsSystemCodesByOperation) {
  // One row is one call of ErrorFromSystem. The same code appears with several operations and
  // directory states, because the result depends on all three.
  struct Case {
    int system_code;
    Operation where;
    PathDirectory directory;
    ErrorNumber expected;
  };
  // The first rows show that a missing directory outranks the code: ENOENT for an input opening
  // gives kFileNotFound while the directory exists and kPathNotFound when it does not. EIO shows
  // the weight of the operation: kDeviceIoError for a read, but kFileNotFound for an input
  // opening, whose rows without the kept flag fall through to OtherFailure.
  const Case cases[] = {
      {ENOENT, Operation::kOpenInput, PathDirectory::kExists, ErrorNumber::kFileNotFound},
      {ENOENT, Operation::kOpenInput, PathDirectory::kMissing, ErrorNumber::kPathNotFound},
      {ENOTDIR, Operation::kOpenRandom, PathDirectory::kMissing, ErrorNumber::kPathNotFound},
      {ENOENT, Operation::kOpenRandom, PathDirectory::kExists, ErrorNumber::kFileNotFound},
      {ENOENT, Operation::kOpenRandom, PathDirectory::kMissing, ErrorNumber::kPathNotFound},
      {ENOENT, Operation::kRemove, PathDirectory::kExists, ErrorNumber::kFileNotFound},
      {EACCES, Operation::kOpenInput, PathDirectory::kExists, ErrorNumber::kPathFileAccessError},
      {EISDIR, Operation::kOpenOutput, PathDirectory::kExists, ErrorNumber::kPathFileAccessError},
      {ENAMETOOLONG, Operation::kOpenInput, PathDirectory::kExists, ErrorNumber::kBadFileName},
      {EROFS, Operation::kOpenOutput, PathDirectory::kExists, ErrorNumber::kPermissionDenied},
      {ENOSPC, Operation::kWrite, PathDirectory::kExists, ErrorNumber::kDiskFull},
      {EDQUOT, Operation::kWrite, PathDirectory::kExists, ErrorNumber::kDiskFull},
      {EMFILE, Operation::kOpenOutput, PathDirectory::kExists, ErrorNumber::kTooManyFiles},
      {ENFILE, Operation::kOpenRandom, PathDirectory::kExists, ErrorNumber::kTooManyFiles},
      {EIO, Operation::kRead, PathDirectory::kExists, ErrorNumber::kDeviceIoError},
      // A name a creation of a new file cannot take.
      {EEXIST, Operation::kOpenOutput, PathDirectory::kExists, ErrorNumber::kFileAlreadyOpen},
      // Opening for input: every other failure is a file not found.
      {EMFILE, Operation::kOpenInput, PathDirectory::kExists, ErrorNumber::kFileNotFound},
      {EIO, Operation::kOpenInput, PathDirectory::kExists, ErrorNumber::kFileNotFound},
      // Failures without a number of their own, by opening kind.
      {EINVAL, Operation::kOpenOutput, PathDirectory::kExists, ErrorNumber::kTooManyFiles},
      {EINVAL, Operation::kOpenAppend, PathDirectory::kExists, ErrorNumber::kPathFileAccessError},
      {EINVAL, Operation::kOpenRandom, PathDirectory::kExists, ErrorNumber::kPathFileAccessError},
      {EBADF, Operation::kWrite, PathDirectory::kExists, ErrorNumber::kDeviceIoError},
      // Starting the interpreter: only a lack of room has its own number.
      {ENOMEM, Operation::kRunProgram, PathDirectory::kExists, ErrorNumber::kOutOfMemory},
      {EAGAIN, Operation::kRunProgram, PathDirectory::kExists, ErrorNumber::kOutOfMemory},
      {EACCES, Operation::kRunProgram, PathDirectory::kExists, ErrorNumber::kIllegalFunctionCall},
      {ENOENT, Operation::kRunProgram, PathDirectory::kExists, ErrorNumber::kIllegalFunctionCall},
  };
  for (const Case& c : cases) {
    // Compared as integers, so a mismatch prints the two error numbers; the streamed text tells
    // which row failed.
    EXPECT_EQ(AsInt(c.expected), AsInt(ErrorFromSystem(c.system_code, c.where, c.directory)))
        << "system code " << c.system_code << ", operation " << static_cast<int>(c.where);
  }
}

// The failure the system reported: its number, file and the system's text.
Failure RaisedBy(const std::function<void()>& operation) {
  // Takes only a Failure; an exception of another type passes through and fails the test by
  // itself.
  try {
    operation();
  } catch (const Failure& failure) {
    return failure;
  }
  // ADD_FAILURE records the failure but does not leave the function, so a value must still be
  // returned. Its number is a filler, and the checks that follow in the caller may fail too.
  ADD_FAILURE() << "nothing raised";
  return Failure(ErrorNumber::kIllegalFunctionCall);
}

TEST(RaiseFromSystem, CarriesTheSystemsReasonBesideTheNumberAndTheFile) {
  // ENOSPC has a row of its own in the table, and a write is no input opening, so the row's number
  // is kept.
  const Failure failure = RaisedBy([] { RaiseFromSystem(ENOSPC, Operation::kWrite, "BULLET7"); });
  EXPECT_EQ(ErrorNumber::kDiskFull, failure.number());
  EXPECT_EQ("BULLET7", failure.file());
  // The text comes from strerror, so the expected wording is that of the platform's C library.
  EXPECT_EQ("No space left on device", failure.reason());
}

// The real file system gives each failure the reason of the call that failed.
TEST(RealFileSystemFailureTest, FailuresCarryTheReasonOfTheFailedCall) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("real_fs_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "SUB");
  FileSystem& file_system = RealFileSystem();
  struct Case {
    std::string name;
    Operation where;
    ErrorNumber number;
    std::string reason;
  };
  // SUB is a directory, and opening one for writing fails with EISDIR. The other two fail with the
  // same ENOENT and so carry the same reason; only the look at the parent directory, present for
  // MISSING and absent for NODIR/IN, gives them different numbers.
  const Case cases[] = {
      {"SUB", Operation::kOpenRandom, ErrorNumber::kPathFileAccessError, "Is a directory"},
      {"MISSING", Operation::kOpenInput, ErrorNumber::kFileNotFound, "No such file or directory"},
      {"NODIR/IN", Operation::kOpenInput, ErrorNumber::kPathNotFound, "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / c.name).string();
    const Failure failure = RaisedBy([&] {
      // The input cases must not create: with kCreate the opening of MISSING would succeed and
      // nothing would be raised.
      const Creation creation =
          c.where == Operation::kOpenInput ? Creation::kMustExist : Creation::kCreate;
      file_system.Open(path, Access::kReadWrite, creation, c.where);
    });
    EXPECT_EQ(AsInt(c.number), AsInt(failure.number()));
    // The failure names the file by the full path handed to Open, not by the short name in the
    // table.
    EXPECT_EQ(path, failure.file());
    EXPECT_EQ(c.reason, failure.reason());
  }
  // Covers removal as well, where the reason comes from unlink and not from an opening.
  const Failure removal = RaisedBy([&] { file_system.Remove((dir / "MISSING").string()); });
  EXPECT_EQ("No such file or directory", removal.reason());
  std::filesystem::remove_all(dir);
}

// A directory of the test's own on the real file system.
class RealFileSystemTest : public testing::Test {
 protected:
  RealFileSystemTest() {
    // mkdtemp writes the chosen letters over the X's in place, so it needs a modifiable string.
    // Every test gets a fixture of its own and therefore an empty directory.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "file_system_test.XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  ~RealFileSystemTest() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the next step opens it. Binary mode keeps "\r\n" as it is.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::unique_ptr<SystemFile> OpenToRead(const std::string& name) const {
    return file_system_.Open(Path(name), Access::kRead, Creation::kMustExist,
                             Operation::kOpenInput);
  }

  std::filesystem::path dir_;
  FileSystem& file_system_ = RealFileSystem();
};

// The bytes are a copy: they stay as read when the file is closed, or cut
// short by another process.
TEST_F(RealFileSystemTest, ReadWholeGivesTheFileBytesAsACopyWould) {
  // 70000 + 5 = 70005 bytes, more than 64 KiB, with a recognizable end that would be lost if the
  // tail were cut.
  const std::string bytes = std::string(70000, 'x') + "\r\nEND";
  Write("WORK", bytes);
  Write("EMPTY", "");
  // The opened file is a temporary and is closed at the end of this statement, so from here on the
  // bytes have to stand without it.
  std::unique_ptr<FileBytes> whole = OpenToRead("WORK")->ReadWhole();
  EXPECT_EQ(OpenToRead("WORK")->ReadCopy(), whole->bytes());
  EXPECT_TRUE(whole->bytes() == bytes);
  // A length of zero cannot be mapped, so this takes the reading path of ReadWhole.
  EXPECT_EQ("", OpenToRead("EMPTY")->ReadWhole()->bytes());
  std::filesystem::resize_file(Path("WORK"), 10);
  EXPECT_TRUE(whole->bytes() == bytes);
}

// Links are followed as an opening follows them, also to a file that does
// not exist yet; relative targets from the link's directory.
TEST_F(RealFileSystemTest, LeadsToFollowsLinksToWhereAnOpeningGoes) {
  namespace fs = std::filesystem;
  // The temporary directory may itself be reached through a link, as on macOS, so the expected
  // paths start from its resolved form.
  const std::string here = fs::canonical(dir_).string();
  fs::create_directory(dir_ / "sub");
  // The target is relative to "sub", where the link lies, so "../MISSING" means MISSING in the
  // test's directory. CHAIN adds a second link in front of it, LINKED a link in the middle of a
  // path, and LOOP points at itself.
  fs::create_symlink("../MISSING", dir_ / "sub/UP");
  fs::create_symlink("sub/UP", dir_ / "CHAIN");
  fs::create_symlink("sub", dir_ / "LINKED");
  fs::create_symlink("LOOP", dir_ / "LOOP");
  EXPECT_EQ(here + "/MISSING", file_system_.LeadsTo(Path("CHAIN")));
  EXPECT_EQ(here + "/MISSING", file_system_.LeadsTo(Path("LINKED/UP")));
  EXPECT_EQ(here + "/sub/NEW", file_system_.LeadsTo(Path("LINKED/NEW")));
  EXPECT_EQ(here + "/LOOP", file_system_.LeadsTo(Path("LOOP")));  // the opening fails there
  // MISSING does not exist, so neither name has an identity and the comparison rests on the paths
  // alone: "sub/../MISSING" is spelled plainly as "MISSING".
  EXPECT_TRUE(NameTheSameFile(file_system_, Path("CHAIN"), Path("sub/../MISSING")));
  EXPECT_FALSE(NameTheSameFile(file_system_, Path("CHAIN"), Path("sub/UP2")));
}

// A replacement puts a new file in the old one's place, which takes the old
// one's mode; a file with a second name is written in place. Nothing is left
// beside it.
TEST_F(RealFileSystemTest, ReplaceWholePutsANewFileInPlaceOrWritesInPlace) {
  namespace fs = std::filesystem;
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "linked" : "single");
    // Far longer than the three bytes that replace it, so old bytes left behind the new text would
    // show in the comparison.
    Write("OUT", std::string(5000, 'o'));
    // Set explicitly to a mode that a newly created file would not normally get, so a lost mode is
    // noticed.
    fs::permissions(Path("OUT"), fs::perms(0640));
    if (linked) fs::create_hard_link(Path("OUT"), Path("SECOND"));
    const std::optional<FileIdentity> before = file_system_.Identify(Path("OUT"));
    // kCreate keeps the old content at the opening, so the replacement starts from a full file and
    // not from an emptied one.
    file_system_.Open(Path("OUT"), Access::kWrite, Creation::kCreate, Operation::kOpenOutput)
        ->ReplaceWhole("new");
    EXPECT_EQ("new", OpenToRead("OUT")->ReadCopy());
    // `linked` doubles as the expected answer: the identity must stay the same when there is a
    // second name and must change when there is none.
    EXPECT_EQ(linked, before == file_system_.Identify(Path("OUT")));
    EXPECT_EQ(fs::perms(0640), fs::status(Path("OUT")).permissions());
    EXPECT_FALSE(fs::exists(Path("OUT.tov-new")));
    // In the round without a link there is no SECOND; removing a missing file only returns false
    // here.
    fs::remove(Path("SECOND"));
  }
}

TEST_F(RealFileSystemTest, RemoveIfPresentTellsWhetherThereWasAFile) {
  Write("WORK", "x");
  EXPECT_TRUE(file_system_.RemoveIfPresent(Path("WORK")));
  EXPECT_FALSE(std::filesystem::exists(Path("WORK")));
  // The second call finds the name already gone, which is an answer and not a failure.
  EXPECT_FALSE(file_system_.RemoveIfPresent(Path("WORK")));
  // A missing directory is told apart from a missing file and still raises, so a mistyped path
  // does not pass for a file already removed.
  EXPECT_RAISES(ErrorNumber::kPathNotFound, file_system_.RemoveIfPresent(Path("NODIR/WORK")));
}

TEST_F(RealFileSystemTest, CreateNewTellsAnExistingNameAndLeavesIt) {
  const CreatedFile created =
      file_system_.CreateNew(Path("NEW"), Access::kWrite, Operation::kOpenOutput);
  // Must stop the test when it fails, because the next step uses created.file, which is null for
  // an existing name.
  ASSERT_EQ(NameFound::kMissing, created.found);
  created.file->Write(std::span<const char>(std::string_view("new")));
  // A link whose target does not exist: the name is taken although no file can be reached through
  // it.
  std::filesystem::create_symlink(Path("NOWHERE"), Path("LINK"));
  for (const char* name : {"NEW", "LINK"}) {
    SCOPED_TRACE(name);
    const CreatedFile refused =
        file_system_.CreateNew(Path(name), Access::kWrite, Operation::kOpenOutput);
    EXPECT_EQ(NameFound::kExists, refused.found);
    EXPECT_EQ(nullptr, refused.file);
  }
  // The first file object is still open here; Write passes its bytes straight to the system, so
  // another opening sees them without a close.
  EXPECT_EQ("new", OpenToRead("NEW")->ReadCopy());
  // Had the creation followed LINK, the target would exist now.
  EXPECT_FALSE(std::filesystem::exists(Path("NOWHERE")));
  // A name that is free only because its directory is missing must raise, not report kMissing.
  EXPECT_RAISES(ErrorNumber::kPathNotFound,
                file_system_.CreateNew(Path("NODIR/NEW"), Access::kWrite, Operation::kOpenOutput));
}

TEST(CreateNewTest, ByDefaultTheNameIsIdentifiedFirst) {
  FakeFileSystem file_system;
  file_system.Put("OLD", "x");
  EXPECT_EQ(NameFound::kExists,
            file_system.CreateNew("OLD", Access::kWrite, Operation::kOpenOutput).found);
  // The refused creation must not have emptied the file that was there.
  EXPECT_EQ("x", file_system.Contents("OLD"));
  EXPECT_EQ(NameFound::kMissing,
            file_system.CreateNew("NEW", Access::kWrite, Operation::kOpenOutput).found);
  EXPECT_TRUE(file_system.Exists("NEW"));
}

// What a file system that only knows Remove gives.
TEST(RemoveIfPresentTest, ByDefaultAMissingFileIsNoFailure) {
  FakeFileSystem file_system;
  file_system.Put("WORK", "x");
  EXPECT_TRUE(file_system.RemoveIfPresent("WORK"));
  EXPECT_FALSE(file_system.Exists("WORK"));
  // Remove raises kFileNotFound for the missing name, and RemoveIfPresent turns just that number
  // into false.
  EXPECT_FALSE(file_system.RemoveIfPresent("WORK"));
  file_system.Put("WORK", "x");
  // The file has to be put back first, since the earlier removal took it. EACCES maps to
  // kPathFileAccessError, which is not the number for a missing file and so must reach the caller.
  file_system.FailNext("WORK", Operation::kRemove, EACCES);
  EXPECT_RAISES(ErrorNumber::kPathFileAccessError, file_system.RemoveIfPresent("WORK"));
}

}  // namespace
}  // namespace bbs
