// Links planted at the work files' names (tmpuser, tmpuser2) in a board
// directory that another account may write: the run removes whatever stands
// there and creates its work files anew, so the file a link leads to is
// never written, and the run is not stopped.
#include <gtest/gtest.h>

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
