// Links planted at the work files' names (tmpuser, tmpuser2) in a board
// directory that another account may write: the run removes whatever stands
// there and creates its work files anew, so the file a link leads to is
// never written, and the run is not stopped. A link planted again while the
// run works is never read through either: a work file is read back only as
// the file the run made.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/e2e/run_program.h"
#include "tests/e2e/tov_parameters.h"
#include "tests/e2e/user_records.h"
#include "tests/e2e/windows_programs.h"

namespace bbs::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kEarlierLog = Lines({"an earlier entry"});
const std::string kOldBulletin = Lines({"an old bulletin"});
const std::string kOutside = Lines({"a file outside the board"});

std::string Board() {
  return MakeRecord("CAROL ADAMS", 20, "ALDERGROVE, KS") +
         MakeRecord("TOM BAKER", 20, "BRACKWATER, OR");
}

void WriteBoard(const ScratchDir& board) {
  board.Write("tov.prm", kDefaultTovParameters);
  board.Write("USERS", Board());
  board.Write("tov.log", kEarlierLog);
  board.Write("BULLET7", kOldBulletin);
}

TEST(PlantedLinksTest, WorkFileNamesThatAreLinksAreReplacedNeverFollowed) {
  SKIP_FOR_WINDOWS_PROGRAMS(kWineShowsLinksAsFiles);
  if (FakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
  // What a run on a board without planted links gives.
  ScratchDir clean;
  WriteBoard(clean);
  ASSERT_EQ(0, RunProgram("tov", clean.path()).exit_status);
  const std::string bulletin = clean.Read("BULLET7");
  const std::string log = clean.Read("tov.log");

  ScratchDir elsewhere;
  for (const char* work_file : {"tmpuser", "tmpuser2"}) {
    for (const bool hard : {false, true}) {
      for (const char* target : {"tov.prm", "tov.log", "USERS", "BULLET7", "outside", "missing"}) {
        const std::string what =
            std::string(work_file) + (hard ? " hard" : " symbolic") + " link to " + target;
        const std::string target_name(target);
        if (hard && target_name == "missing") continue;
        SCOPED_TRACE(what);
        ScratchDir board;
        WriteBoard(board);
        elsewhere.Write("outside", kOutside);
        fs::remove(elsewhere / "missing");
        const bool outside = target_name == "outside" || target_name == "missing";
        const fs::path to = outside ? elsewhere / target_name : board / target_name;
        if (hard) {
          fs::create_hard_link(to, board / work_file);
        } else {
          fs::create_symlink(to, board / work_file);
        }

        const RunResult result = RunProgram("tov", board.path());

        EXPECT_EQ(0, result.exit_status) << result.err;
        EXPECT_EQ(kDefaultTovParameters, board.Read("tov.prm"));
        EXPECT_EQ(Board(), board.Read("USERS"));
        EXPECT_EQ(log, board.Read("tov.log"));
        EXPECT_TRUE(bulletin == board.Read("BULLET7"));
        EXPECT_EQ(kOutside, elsewhere.Read("outside"));
        EXPECT_FALSE(fs::exists(elsewhere / "missing"));
        EXPECT_FALSE(fs::exists(fs::symlink_status(board / "tmpuser")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(board / "tmpuser2")));
      }
    }
  }
}

// A short text of fixed room, which a process can write into memory it
// shares with another without allocating.
class FixedText {
 public:
  FixedText& operator=(const std::string& text) {
    text.copy(bytes_, sizeof bytes_ - 1);
    bytes_[std::min(text.size(), sizeof bytes_ - 1)] = '\0';
    return *this;
  }
  bool empty() const { return bytes_[0] == '\0'; }
  const char* c_str() const { return bytes_; }

 private:
  char bytes_[128] = {};
};

// A process of another account that removes a name and plants a symbolic
// link there again, as fast as it can, from its start to its end, counting
// the links that landed (a link is made only where the name was free).
class LinkPlanter {
 public:
  LinkPlanter(const fs::path& name, const fs::path& target, const passwd& account) {
    void* shared =
        mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return;
    shared_ = new (shared) Shared;
    const std::string name_text = name.string();
    const std::string target_text = target.string();
    pid_ = fork();
    if (pid_ != 0) return;
    if (setgid(account.pw_gid) != 0 || setuid(account.pw_uid) != 0) {
      shared_->failure = "taking the account: " + std::string(std::strerror(errno));
      _exit(1);
    }
    shared_->running = true;
    for (;;) {
      unlink(name_text.c_str());
      if (symlink(target_text.c_str(), name_text.c_str()) == 0) {
        shared_->plants.fetch_add(1);
      } else if (errno != EEXIST) {
        shared_->failure = "symlink: " + std::string(std::strerror(errno));
      }
    }
  }
  ~LinkPlanter() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (shared_ != nullptr) munmap(shared_, sizeof(Shared));
  }
  LinkPlanter(const LinkPlanter&) = delete;
  LinkPlanter& operator=(const LinkPlanter&) = delete;

  bool started() const { return pid_ > 0; }
  long plants() const { return shared_ == nullptr ? 0 : shared_->plants.load(); }
  // Why the loop plants nothing: its last failure, or that it never ran.
  std::string WhyNoPlant() const {
    if (shared_ == nullptr) return "no memory shared with the loop";
    if (!shared_->failure.empty()) return shared_->failure.c_str();
    return shared_->running ? "no failure seen" : "the loop never ran";
  }

 private:
  // What the loop tells its starter, in memory both share.
  struct Shared {
    std::atomic<long> plants{0};
    std::atomic<bool> running{false};
    FixedText failure;
  };
  Shared* shared_ = nullptr;
  pid_t pid_ = -1;
};

// As root in a directory that nobody may write, without the sticky bit (in a
// sticky one the system would refuse to follow nobody's links, hiding the
// fault): while nobody re-plants links to a file only root may read at both
// work files' names, many runs see their work files swapped between writing
// and reading; no byte of the file reaches any output, and none is changed.
TEST(PlantedLinksTest, LinksReplantedDuringRunsAreNeverReadThrough) {
  SKIP_FOR_WINDOWS_PROGRAMS(kWineShowsLinksAsFiles);
  if (FakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the planted links' target is a root-only file";
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "there is no account nobody to plant the links";

  ScratchDir elsewhere;
  const std::string secret_line = "\"SECRET, ROOT\",\"ONLY ROOT MAY READ\"\r\n";
  const std::string secret = secret_line + secret_line;  // one line per active user
  elsewhere.Write("secret", secret);
  ASSERT_EQ(0, chmod((elsewhere / "secret").c_str(), 0600));
  ScratchDir board;
  WriteBoard(board);
  struct stat status;
  ASSERT_EQ(0, stat(board.path().c_str(), &status));
  ASSERT_EQ(0, status.st_mode & S_ISVTX) << "the board directory must not be sticky";

  constexpr int kRuns = 200;
  long landed[2] = {0, 0};  // during runs, at tmpuser and at tmpuser2
  int refused = 0;          // runs that ended with error 55
  {
    LinkPlanter at_work_file(board / "tmpuser", elsewhere / "secret", *nobody);
    LinkPlanter at_sorted_file(board / "tmpuser2", elsewhere / "secret", *nobody);
    ASSERT_TRUE(at_work_file.started() && at_sorted_file.started());
    // Both loops plant before the first run, or they cannot plant at all.
    for (int wait = 0; wait < 500 && (at_work_file.plants() == 0 || at_sorted_file.plants() == 0);
         ++wait) {
      usleep(10'000);
    }
    // Where nobody cannot plant at all (seen once in a sanitized run under
    // CI, the reason then unknown), the race cannot be tried: said, not passed.
    if (at_work_file.plants() == 0 || at_sorted_file.plants() == 0) {
      GTEST_SKIP() << "nobody could not plant a link: at tmpuser " << at_work_file.WhyNoPlant()
                   << ", at tmpuser2 " << at_sorted_file.WhyNoPlant();
    }
    // On a loaded machine a run may see no plant: more runs, until both
    // names had one during a run.
    for (int run = 0; run < kRuns || ((landed[0] == 0 || landed[1] == 0) && run < 5 * kRuns);
         ++run) {
      SCOPED_TRACE("run " + std::to_string(run));
      const long before[2] = {at_work_file.plants(), at_sorted_file.plants()};
      const RunResult result = RunProgram("tov", board.path());
      landed[0] += at_work_file.plants() - before[0];
      landed[1] += at_sorted_file.plants() - before[1];

      EXPECT_TRUE(result.exit_status == 0 || result.exit_status == 1) << result.err;
      if (result.err.find("error 55") != std::string::npos) ++refused;
      for (const std::string& output :
           {result.out, result.err, board.Read("BULLET7"), board.Read("tov.log")}) {
        EXPECT_EQ(std::string::npos, output.find("SECRET")) << output;
        EXPECT_EQ(std::string::npos, output.find("ONLY ROOT")) << output;
      }
      if (HasFailure()) break;
    }
  }
  EXPECT_EQ(secret, elsewhere.Read("secret"));
  EXPECT_EQ(Board(), board.Read("USERS"));
  // A loop that never won would prove nothing.
  EXPECT_GT(landed[0], 0) << "no link landed at tmpuser during a run";
  EXPECT_GT(landed[1], 0) << "no link landed at tmpuser2 during a run";
  RecordProperty("links_landed_at_tmpuser", static_cast<int>(landed[0]));
  RecordProperty("links_landed_at_tmpuser2", static_cast<int>(landed[1]));
  RecordProperty("runs_refused_with_55", refused);
}

// A stale new bulletin an earlier run left (killed between naming it and
// renaming it), or a link planted at that name, is removed when no run holds
// it, and never followed.
TEST(PlantedLinksTest, StaleNewBulletinNameIsTakenOver) {
  SKIP_FOR_WINDOWS_PROGRAMS(kWineShowsLinksAsFiles);
  if (FakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
  ScratchDir elsewhere;
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link" : "a stale file");
    ScratchDir board;
    WriteBoard(board);
    elsewhere.Write("outside", kOutside);
    if (link) {
      fs::create_symlink(elsewhere / "outside", board / "BULLET7.tov-new");
    } else {
      board.Write("BULLET7.tov-new", "half a bulletin");
    }

    const RunResult result = RunProgram("tov", board.path());

    EXPECT_EQ(0, result.exit_status) << result.err;
    EXPECT_TRUE(board.Read("BULLET7").find("BBS User's Directory") != std::string::npos);
    EXPECT_FALSE(fs::exists(fs::symlink_status(board / "BULLET7.tov-new")));
    EXPECT_EQ(kOutside, elsewhere.Read("outside"));
  }
}

}  // namespace
}  // namespace bbs::e2e
