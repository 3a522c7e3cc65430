// The bulletin is replaced whole or not at all. A write that fails (here a
// file-size limit, which makes it fail with EFBIG, error 61, as a full disk
// would) leaves the earlier bulletin byte for byte, or no file when there was
// none; a run that succeeds leaves the file the operator set up: the same
// file (inode, mode, owner), a symbolic link still a link, hard links shared.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/e2e/run_program.h"
#include "tests/e2e/tov_parameters.h"
#include "tests/e2e/user_records.h"
#include "tests/e2e/windows_programs.h"

namespace bbs::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kUsers = 200;
constexpr uid_t kNobody = 65534;

// 200 active users "A B" of city C: each work-file line is 35 bytes (the
// city keeps its blanks; 7,000 bytes a file), the bulletin 100 body rows of
// 81 bytes (8,670 bytes in all).
std::string Board() {
  std::string users;
  for (int i = 0; i < kUsers; ++i) users += MakeRecord("A B", 20, "C");
  return users;
}

std::string Bulletin() {
  const std::string border(79, ':');
  const std::string divider = ":" + std::string(38, ' ') + ":" + std::string(38, ' ') + ":";
  const std::string cell = ": B, A - C" + std::string(29, ' ');
  std::string text =
      " \r\n" + border + "\r\n" +
      ":                            BBS User's Directory                             :\r\n"
      ":            Current as of Wednesday, December 20, 1989 at 10:15              :\r\n" +
      border + "\r\n" + divider + "\r\n";
  for (int row = 0; row < kUsers / 2; ++row) text += cell + cell + ":\r\n";
  return text + divider + "\r\n" + border + "\r\n";
}

// Earlier bulletins: one shorter than the new, one longer.
const std::string kShortOld = "an earlier bulletin, kept until a whole new one is in place\r\n";
std::string ShortOld() {
  std::string text;
  while (text.size() < 3000) text += kShortOld;
  return text;
}
std::string LongOld() { return std::string(20'000, 'x') + "\r\n"; }

// Between every other file of the run and the new bulletin.
constexpr std::uint64_t kLimit = 8000;

const std::string kKindFourDiskFull =
    "!! .. OTHER ERROR, 61 - occurred on 12-20-1989 at 10:15:07\r\n";

struct stat StatusOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(0, lstat(path.c_str(), &status)) << path;
  return status;
}

class BulletinSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
  }
};

TEST_F(BulletinSafetyTest, FailedWriteLeavesTheEarlierBulletinOrNone) {
  SKIP_FOR_WINDOWS_PROGRAMS(
      "the disk fills by a Linux file-size limit, which Wine reports as a general failure");
  ASSERT_GT(Bulletin().size(), kLimit);
  struct Case {
    const char* what;
    std::string bulletin_name;
    std::uint64_t limit;
    // Sets up the board's bulletin; returns the file whose bytes must stay
    // (none: no bulletin text may be left).
    std::function<std::string(const ScratchDir&)> set_up;
  };
  const Case cases[] = {
      {"an earlier bulletin", "BULLET7", kLimit,
       [](const ScratchDir& board) {
         board.Write("BULLET7", ShortOld());
         return std::string("BULLET7");
       }},
      {"no earlier bulletin", "BULLET7", kLimit, [](const ScratchDir&) { return std::string(); }},
      {"a symbolic link to the earlier bulletin", "BULLET7", kLimit,
       [](const ScratchDir& board) {
         fs::create_directory(board / "text");
         board.Write("text/current", ShortOld());
         fs::create_symlink("text/current", board / "BULLET7");
         return std::string("text/current");
       }},
      {"a symbolic link to no file", "BULLET7", kLimit,
       [](const ScratchDir& board) {
         fs::create_directory(board / "text");
         fs::create_symlink("text/current", board / "BULLET7");
         return std::string();
       }},
      {"a device that is full", "/dev/full", 0, [](const ScratchDir&) { return std::string(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir board;
    board.Write("tov.prm", TovParameters("USERS", c.bulletin_name));
    board.Write("USERS", Board());
    const std::string kept = c.set_up(board);
    const bool was_link = fs::is_symlink(board / "BULLET7");
    const ino_t inode = kept.empty() ? 0 : StatusOf(board / kept).st_ino;

    RunOptions options;
    options.file_size_limit = c.limit;
    const RunResult result = RunProgram("tov", board.path(), options);

    EXPECT_EQ(1, result.exit_status);
    // The file-size limit makes the write fail as a file too large.
    const std::string reason = c.limit > 0 ? "File too large" : "No space left on device";
    EXPECT_EQ("tov: error 61: Disk full (" + c.bulletin_name + ": " + reason + ")\n", result.err);
    EXPECT_EQ(kKindFourDiskFull, board.Read("tov.log"));
    EXPECT_EQ(Board(), board.Read("USERS"));
    EXPECT_EQ(was_link, fs::is_symlink(board / "BULLET7"));
    if (kept.empty()) {
      // A link to no file stays a link; its target is left empty at most.
      EXPECT_TRUE(!fs::exists(board / "BULLET7") || fs::file_size(board / "BULLET7") == 0);
    } else {
      EXPECT_TRUE(ShortOld() == board.Read(kept)) << "it holds " << board.Read(kept).size();
      EXPECT_EQ(inode, StatusOf(board / kept).st_ino);
    }
  }
}

// The new bulletin is a new file put in the old one's place (so a reader
// sees the old or the new one whole), except where that would lose what the
// operator set up: a second hard link. Either way owner, group, mode and
// extended attributes stay.
TEST_F(BulletinSafetyTest, NewBulletinGoesIntoTheFileTheOperatorSetUp) {
  SKIP_FOR_WINDOWS_PROGRAMS(kLinuxFileSecurity);
  const bool root = geteuid() == 0;
  struct Case {
    const char* what;
    // Sets up the board's bulletin; returns the file that must take the text.
    std::function<std::string(const ScratchDir&)> set_up;
    bool in_place;
  };
  const Case cases[] = {
      {"a longer earlier bulletin, mode 0640",
       [](const ScratchDir& board) {
         board.Write("BULLET7", LongOld());
         fs::permissions(board / "BULLET7", fs::perms(0640));
         return std::string("BULLET7");
       },
       false},
      {"a symbolic link",
       [](const ScratchDir& board) {
         fs::create_directory(board / "text");
         board.Write("text/current", ShortOld());
         fs::permissions(board / "text/current", fs::perms(0604));
         fs::create_symlink("text/current", board / "BULLET7");
         return std::string("text/current");
       },
       false},
      {"an extended attribute, set-group mode",
       [](const ScratchDir& board) {
         board.Write("BULLET7", ShortOld());
         fs::permissions(board / "BULLET7", fs::perms(02644));
         EXPECT_EQ(0, setxattr((board / "BULLET7").c_str(), "user.board", "7", 1, 0));
         return std::string("BULLET7");
       },
       false},
      {"a hard link",
       [](const ScratchDir& board) {
         board.Write("DIRECTORY", ShortOld());
         fs::create_hard_link(board / "DIRECTORY", board / "BULLET7");
         return std::string("DIRECTORY");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir board;
    board.Write("tov.prm", kDefaultTovParameters);
    board.Write("USERS", Board());
    const std::string target = c.set_up(board);
    const bool was_link = fs::is_symlink(board / "BULLET7");
    if (root) {
      ASSERT_EQ(0, chown((board / target).c_str(), kNobody, kNobody));
    }
    const struct stat before = StatusOf(board / target);

    const RunResult result = RunProgram("tov", board.path());

    EXPECT_EQ(0, result.exit_status) << result.err;
    EXPECT_TRUE(Bulletin() == board.Read("BULLET7"));
    EXPECT_TRUE(Bulletin() == board.Read(target));
    EXPECT_EQ(was_link, fs::is_symlink(board / "BULLET7"));
    const struct stat after = StatusOf(board / target);
    EXPECT_EQ(c.in_place, before.st_ino == after.st_ino);
    EXPECT_EQ(before.st_nlink, after.st_nlink);
    EXPECT_EQ(before.st_mode, after.st_mode);
    EXPECT_EQ(before.st_uid, after.st_uid);
    EXPECT_EQ(before.st_gid, after.st_gid);
    char value[8] = {};
    const ssize_t length = getxattr((board / target).c_str(), "user.board", value, sizeof value);
    EXPECT_EQ(std::string(value, std::max<ssize_t>(length, 0)),
              std::string(c.what).find("attribute") != std::string::npos ? "7" : "");
    EXPECT_FALSE(fs::exists(board / (target + ".tov-new")));
  }
}

// Where a new file could not keep what the operator set (a directory the
// account cannot write, an owner it cannot give), the bulletin is written in
// place: the same file, with the new text whole.
TEST_F(BulletinSafetyTest, WhereANewFileCannotKeepWhatTheOperatorSetItIsWrittenInPlace) {
  SKIP_FOR_WINDOWS_PROGRAMS(kLinuxFileSecurity);
  if (geteuid() != 0 || !CanRunAsNobody()) GTEST_SKIP() << "needs root and setpriv";
  struct Case {
    const char* what;
    std::function<std::string(const ScratchDir&)> set_up;  // returns the file written
  };
  const Case cases[] = {
      {"a directory the account cannot write",
       [](const ScratchDir& board) {
         fs::create_directory(board / "text");
         board.Write("text/current", LongOld());
         EXPECT_EQ(0, chown((board / "text/current").c_str(), kNobody, kNobody));
         fs::create_symlink("text/current", board / "BULLET7");
         return std::string("text/current");
       }},
      {"an owner the account cannot give",
       [](const ScratchDir& board) {
         board.Write("BULLET7", LongOld());
         fs::permissions(board / "BULLET7", fs::perms(0666));
         return std::string("BULLET7");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir board;
    fs::permissions(board.path(), fs::perms(0777));
    board.Write("tov.prm", kDefaultTovParameters);
    board.Write("USERS", Board());
    const std::string target = c.set_up(board);
    const struct stat before = StatusOf(board / target);
    RunOptions options;
    options.as_nobody = true;
    options.frozen_time.clear();  // a run as nobody cannot take the clock preload

    const RunResult result = RunProgram("tov", board.path(), options);

    EXPECT_EQ(0, result.exit_status) << result.err;
    const std::string bulletin = board.Read(target);
    EXPECT_EQ(Bulletin().size(), bulletin.size());
    EXPECT_TRUE(bulletin.starts_with(Bulletin().substr(0, 165)));  // up to the date stamp
    const struct stat after = StatusOf(board / target);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_uid, after.st_uid);
    EXPECT_EQ(before.st_mode, after.st_mode);
    EXPECT_FALSE(fs::exists(fs::symlink_status(board / (target + ".tov-new"))));
  }
}

}  // namespace
}  // namespace bbs::e2e
