// What the host brings and a slip leaves: a file-size limit met inside a
// record or the bulletin, a log on a device or a pipe, a log line torn by an
// earlier kill, a link into a missing directory, a lock the system refuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/tov_parameters.h"
#include "tests/e2e/user_records.h"
#include "tests/e2e/windows_programs.h"

namespace bbs::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStrace = "/usr/bin/strace";
const std::string kMorvaneParameters = Lines({"USERS", "Northwick"});

std::string ThreeUsers() {
  return MakeRecord("ANN LEE", 20, "ASHFORD") + MakeRecord("BOB RAY", 20, "BRACKWATER") +
         MakeRecord("CAT DAY", 20, "OLDC000295");
}

std::string WithCity(std::string users, int record, std::string city) {
  city.resize(kCityWidth, ' ');
  users.replace((record - 1) * kRecordLength + kCityOffset, kCityWidth, city);
  return users;
}

void WriteMorvaneBoard(const ScratchDir& board) {
  board.Write("morvane.prm", kMorvaneParameters);
  board.Write("USERS", ThreeUsers());
  board.Write("morvane.dat", Lines({"ann lee,Elm City", "cat day,NEWC000095"}));
}

const std::string kAnnChanged = "     ANN LEE's city changed from ASHFORD to ELM CITY\r\n";
const std::string kDiskFullEntry =
    "Untrapped error number 61 encountered on 12-20-1989 at 10:15:07\r\n \r\n";
// Record 3's city, 8 of its 24 bytes below the limit: one write takes those
// 8, the next fails as a file too large. The log stays far below it.
constexpr std::uint64_t kInsideCatsCity = 2 * kRecordLength + kCityOffset + 8;

// The record's bytes are written back, and the change is neither logged
// nor counted; the run ends through the error path.
TEST(DurabilityTest, MorvaneCityWriteCutShortByAFileSizeLimitIsWrittenBack) {
  SKIP_FOR_WINDOWS_PROGRAMS("a file-size limit of a Linux process does not bind Wine's writes");
  ScratchDir board;
  WriteMorvaneBoard(board);
  RunOptions options;
  options.file_size_limit = kInsideCatsCity;

  const RunResult result = RunProgram("morvane", board.path(), options);

  EXPECT_EQ(1, result.exit_status);
  EXPECT_EQ(0, result.signal);
  EXPECT_EQ("morvane: untrapped error 61: Disk full (USERS: File too large); see morvane.log\n",
            result.err);
  EXPECT_EQ(WithCity(ThreeUsers(), 1, "ELM CITY"), board.Read("USERS"));
  EXPECT_EQ(kAnnChanged + kDiskFullEntry, board.Read("morvane.log"));
  EXPECT_TRUE(board.Exists("morvane.dat"));
}

// When the writing back fails too, standard error names the record, its
// name, the old city and the one intended.
TEST(DurabilityTest, MorvaneCityNotWrittenBackIsNamedOnStandardError) {
  SKIP_FOR_WINDOWS_PROGRAMS("strace sees the calls Wine makes, not the Windows program's own");
  ASSERT_TRUE(fs::exists(kStrace)) << "strace is not installed (./setup.sh test installs it)";
  ScratchDir board;
  WriteMorvaneBoard(board);
  // The calls on USERS: ANN's city, CAT's 8 bytes, CAT's rest (refused by
  // the limit), then the writing back, which is failed. (A trace file would
  // be bound by the limit too.)
  RunOptions options;
  options.file_size_limit = kInsideCatsCity;
  options.wrapper = {kStrace, "-f",
                     "-o",    "/dev/null",
                     "-P",    (fs::canonical(board.path()) / "USERS").string(),
                     "-e",    "inject=pwrite64:error=EIO:when=4"};

  const RunResult result = RunProgram("morvane", board.path(), options);

  EXPECT_EQ(1, result.exit_status);
  EXPECT_EQ(
      "morvane: record 3 may be half-written, its old city not written back: CAT DAY's city "
      "changed from OLDC000295 to NEWC000095\n"
      "morvane: untrapped error 61: Disk full (USERS: File too large); see morvane.log\n",
      result.err);
  EXPECT_EQ(WithCity(WithCity(ThreeUsers(), 1, "ELM CITY"), 3, "NEWC000095"), board.Read("USERS"));
  EXPECT_EQ(kAnnChanged + kDiskFullEntry, board.Read("morvane.log"));
}

// Started as a shell starts them (the signal at its default), the programs
// meet a file-size limit as a failed write: status 1, error 61, every file
// old or new (tov's work files stay, as after any error, as far as written).
TEST(DurabilityTest, FileSizeLimitIsAFailedWriteNotTheEndOfTheProgram) {
  SKIP_FOR_WINDOWS_PROGRAMS("a file-size limit of a Linux process does not bind Wine's writes");
  std::string users;
  for (int i = 0; i < 200; ++i) users += MakeRecord("USER" + std::to_string(i) + " X", 20, "C");
  const std::string old_bulletin = "the earlier bulletin\r\n";
  // Inside tmpuser (about 4,000 bytes), then inside the bulletin.
  for (const std::uint64_t limit : {std::uint64_t{3000}, std::uint64_t{6000}}) {
    SCOPED_TRACE("tov, limit " + std::to_string(limit));
    ScratchDir board;
    board.Write("tov.prm", kDefaultTovParameters);
    board.Write("USERS", users);
    board.Write("BULLET7", old_bulletin);
    RunOptions options;
    options.file_size_limit = limit;
    const RunResult result = RunProgram("tov", board.path(), options);
    EXPECT_EQ(0, result.signal);
    EXPECT_EQ(1, result.exit_status);
    EXPECT_NE(std::string::npos, result.err.find("tov: error 61: Disk full (")) << result.err;
    EXPECT_EQ(old_bulletin, board.Read("BULLET7"));
    EXPECT_EQ(users, board.Read("USERS"));
    EXPECT_NE(std::string::npos, board.Read("tov.log").find("OTHER ERROR, 61 -"));
    EXPECT_FALSE(board.Exists("BULLET7.tov-new"));
  }
  // morvane under the same limit: MorvaneCityWriteCutShortByAFileSizeLimitIsWrittenBack.
}

struct LogCase {
  std::string program;
  std::string log;
};
const LogCase kLogs[] = {{"tov", "tov.log"}, {"morvane", "morvane.log"}};

void WriteBoardFor(const std::string& program, const ScratchDir& board) {
  if (program == "tov") {
    board.Write("tov.prm", kDefaultTovParameters);
    board.Write("USERS", ThreeUsers());
  } else {
    WriteMorvaneBoard(board);
  }
}

// A device or a pipe keeps nothing to make durable: its refusal of the sync
// is no failure, and the run is complete.
TEST(DurabilityTest, LogOnANullDeviceOrAPipeIsNoFailure) {
  SKIP_FOR_WINDOWS_PROGRAMS(kNoNamedPipes);
  for (const LogCase& c : kLogs) {
    SCOPED_TRACE(c.log + " on /dev/null");
    ScratchDir board;
    WriteBoardFor(c.program, board);
    fs::create_symlink("/dev/null", board / c.log);
    const RunResult result = RunProgram(c.program, board.path());
    EXPECT_EQ(0, result.exit_status) << result.err;
    EXPECT_EQ("", result.err);
    EXPECT_FALSE(board.Exists("morvane.dat"));
  }
  for (const LogCase& c : kLogs) {
    SCOPED_TRACE(c.log + " on a pipe");
    ScratchDir board;
    WriteBoardFor(c.program, board);
    ASSERT_EQ(0, mkfifo((board / c.log).c_str(), 0600));
    const int reader = open((board / c.log).c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const RunResult result = RunProgram(c.program, board.path());
    std::string got(4096, '\0');
    const ssize_t length = read(reader, got.data(), got.size());
    close(reader);
    got.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    EXPECT_EQ(0, result.exit_status) << result.err;
    EXPECT_EQ("", result.err);
    const std::string logged = c.program == "tov" ? " created with " : kAnnChanged;
    EXPECT_NE(std::string::npos, got.find(logged)) << got;
    EXPECT_EQ(c.program == "tov" ? ThreeUsers()
                                 : WithCity(WithCity(ThreeUsers(), 1, "ELM CITY"), 3, "NEWC000095"),
              board.Read("USERS"));
  }
}

// A kill that tore the last line of a log leaves it torn, but the next
// run's first entry begins on a line of its own.
TEST(DurabilityTest, EntryAfterATornLogLineBeginsOnALineOfItsOwn) {
  const std::string torn_lines[] = {"     ANN LEE's city changed from OLDC00",
                                    "     ANN LEE's city changed from OLDC000295 to NEWC\r"};
  for (const LogCase& c : kLogs) {
    for (const std::string& torn : torn_lines) {
      SCOPED_TRACE(c.log + " ending " + (torn.ends_with('\r') ? "in a CR" : "inside a line"));
      ScratchDir board;
      WriteBoardFor(c.program, board);
      const std::string before = Lines({"an earlier entry"}) + torn;
      board.Write(c.log, before);
      const RunResult result = RunProgram(c.program, board.path());
      EXPECT_EQ(0, result.exit_status) << result.err;
      const std::string log = board.Read(c.log);
      const std::string mended = torn.ends_with('\r') ? before + "\n" : before + "\r\n";
      ASSERT_TRUE(log.starts_with(mended)) << log;
      EXPECT_GT(log.size(), mended.size());
      EXPECT_NE('\r', log[mended.size()]) << "an empty line after the mended one";
    }
  }
}

// A link into a missing directory is that directory's failure, 76, as the
// plain name nodir/NAME is, whatever the file's role. Where the role is the
// log, the error entry cannot be written either: the fatal report.
TEST(DurabilityTest, LinkIntoAMissingDirectoryIsPathNotFoundForEveryRole) {
  SKIP_FOR_WINDOWS_PROGRAMS(kWineShowsLinksAsFiles);
  struct Case {
    std::string program;
    std::string link;  // the name that leads into nodir/
    int status;
    std::string err;
  };
  const std::string path_not_found = "error 76: Path not found (";
  const Case cases[] = {
      {"tov", "BULLET7", 1, "tov: " + path_not_found + "BULLET7: No such file or directory)\n"},
      {"tov", "USERS", 1, "tov: " + path_not_found + "USERS: No such file or directory)\n"},
      {"tov", "tov.prm", 1, "tov: " + path_not_found + "tov.prm: No such file or directory)\n"},
      {"tov", "tov.log", 2, "Path not found in TOV (tov.log: No such file or directory)"},
      {"morvane", "USERS", 1,
       "morvane: untrapped " + path_not_found +
           "USERS: No such file or directory); see morvane.log\n"},
      {"morvane", "morvane.dat", 1,
       "morvane: untrapped " + path_not_found +
           "morvane.dat: No such file or directory); see morvane.log\n"},
      {"morvane", "morvane.log", 2,
       "Path not found in MORVANE (morvane.log: No such file or directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + ", " + c.link);
    ScratchDir board;
    WriteBoardFor(c.program, board);
    fs::remove(board / c.link);
    fs::create_symlink("nodir/" + c.link, board / c.link);
    const RunResult result = RunProgram(c.program, board.path());
    EXPECT_EQ(c.status, result.exit_status);
    EXPECT_NE(std::string::npos, result.err.find(c.err)) << result.err;
  }
}

// A lock the system refuses for a reason other than "not supported" is
// error 75 with the system's reason, through the error path.
TEST(DurabilityTest, LockThatFailsIsPathFileAccessErrorWithTheReason) {
  SKIP_FOR_WINDOWS_PROGRAMS("strace sees the calls Wine makes, not the Windows program's own");
  ASSERT_TRUE(fs::exists(kStrace)) << "strace is not installed (./setup.sh test installs it)";
  for (const LogCase& c : kLogs) {
    SCOPED_TRACE(c.program);
    ScratchDir board;
    WriteBoardFor(c.program, board);
    const std::string users = board.Read("USERS");
    RunOptions options;
    options.wrapper = {kStrace, "-f", "-o", "/dev/null", "-e", "inject=flock:error=EIO:when=1"};
    const RunResult result = RunProgram(c.program, board.path(), options);
    EXPECT_EQ(1, result.exit_status);
    const std::string directory = fs::canonical(board.path()).string();
    EXPECT_NE(std::string::npos, result.err.find("error 75: Path/File access error (" + directory +
                                                 ": Input/output error)"))
        << result.err;
    EXPECT_NE(std::string::npos, board.Read(c.log).find("75")) << board.Read(c.log);
    EXPECT_EQ(users, board.Read("USERS"));
  }
}

}  // namespace
}  // namespace bbs::e2e
