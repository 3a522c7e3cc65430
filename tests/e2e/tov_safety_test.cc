// A bulletin named after another file of the run (the user file, tov.prm,
// tov.log, a work file), or a user file named after a file the run writes,
// by any name that leads to it: error 55 through the error trap, and that
// file is not written.
#include <gtest/gtest.h>

#include <algorithm>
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

const std::string kEarlierLog =
    "BULLET7 created with 9 active users on 12-19-1989 at 02:00:00\r\n"
    "           0 SYSOP user(s) and 0 low security user(s) ignored\r\n";
const std::string kKindFour = "!! .. OTHER ERROR, 55 - occurred on 12-20-1989 at 10:15:07\r\n";

std::string Board() {
  return MakeRecord("CAROL ADAMS", 20, "ALDERGROVE, KS") +
         MakeRecord("TOM BAKER", 20, "BRACKWATER, OR");
}

// The role of the file a bulletin name leads to, as error 55 tells it; any
// name but the program's own leads to the user file here.
std::string RoleOf(const std::string& bulletin) {
  for (const auto& [name, role] : {std::pair{"tmpuser2", "sorted work file"},
                                   {"tmpuser", "work file"},
                                   {"tov.log", "log"},
                                   {"tov.prm", "parameter file"}}) {
    if (bulletin.ends_with(name)) return std::string("the ") + role + " " + name;
  }
  return "the user file USERS";
}

std::vector<std::string> SortedFileNames(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class TovSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
  }
};

TEST_F(TovSafetyTest, BulletinNamedAfterAnotherFileOfTheRunLeavesThatFileAsItWas) {
  struct Case {
    const char* what;
    // The bulletin name for tov.prm, given the board's directory.
    std::function<std::string(const ScratchDir&)> bulletin;
    std::string file;  // the file it leads to
    std::function<void(const ScratchDir&)> prepare = [](const ScratchDir&) {};
  };
  const auto named = [](std::string name) { return [name](const ScratchDir&) { return name; }; };
  const Case cases[] = {
      {"the user file", named("USERS"), "USERS"},
      {"the user file spelled with ./", named("./USERS"), "USERS"},
      {"the user file by its full path", [](const ScratchDir& d) { return (d / "USERS").string(); },
       "USERS"},
      {"a hard link to the user file", named("BULLET7"), "USERS",
       [](const ScratchDir& d) { fs::create_hard_link(d / "USERS", d / "BULLET7"); }},
      {"a symbolic link to the user file", named("BULLET7"), "USERS",
       [](const ScratchDir& d) { fs::create_symlink("USERS", d / "BULLET7"); }},
      {"tov.log", named("tov.log"), "tov.log"},
      {"tov.prm", named("tov.prm"), "tov.prm"},
      {"tmpuser left by an earlier run", named("tmpuser"), "tmpuser",
       [](const ScratchDir& d) { d.Write("tmpuser", "\"EARLIER, RUN\",\"ITS CITY\"\r\n"); }},
      {"tmpuser2 left by an earlier run", named("tmpuser2"), "tmpuser2",
       [](const ScratchDir& d) { d.Write("tmpuser2", "\"EARLIER, RUN\",\"ITS CITY\"\r\n"); }},
      {"tmpuser, not there", named("tmpuser"), ""},
      {"tmpuser2 in another spelling, not there", named("./sub/../tmpuser2"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir board;
    fs::create_directory(board / "sub");
    board.Write("USERS", Board());
    board.Write("tov.log", kEarlierLog);
    const std::string parameters = TovParameters("USERS", c.bulletin(board));
    board.Write("tov.prm", parameters);
    c.prepare(board);
    const std::vector<std::string> files_before = SortedFileNames(board.path());
    const std::string bytes_before = c.file.empty() ? "" : board.Read(c.file);

    const RunResult result = RunProgram("tov", board.path());

    EXPECT_EQ(1, result.exit_status);
    EXPECT_TRUE(result.err.starts_with("tov: error 55: File already open (the bulletin "))
        << result.err;
    EXPECT_TRUE(result.err.ends_with(" is " + RoleOf(c.bulletin(board)) + ")\n")) << result.err;
    // The log takes the kind 4 entry, in its own role, and nothing else.
    EXPECT_EQ(kEarlierLog + kKindFour, board.Read("tov.log"));
    if (!c.file.empty() && c.file != "tov.log") {
      EXPECT_TRUE(bytes_before == board.Read(c.file)) << c.file << " was changed";
    }
    EXPECT_EQ(files_before, SortedFileNames(board.path()));  // no work file, no bulletin
    EXPECT_EQ(Board(), board.Read("USERS"));
    EXPECT_EQ(parameters, board.Read("tov.prm"));
  }
}

// A name that leads to one of those files only once the run has written it
// (a symbolic link to a missing work file; a missing log reached through a
// linked directory) is told by the path it leads to, before any work.
TEST_F(TovSafetyTest, NameThatLeadsToAFileNotYetWrittenIsToldBeforeAnyWork) {
  SKIP_FOR_WINDOWS_PROGRAMS("Wine shows a Windows program a Linux link to no file as no link");
  struct Case {
    const char* what;
    std::string bulletin;
    fs::path link;
    fs::path link_target;
  };
  const Case cases[] = {
      {"a symbolic link to tmpuser2", "BULLET7", "BULLET7", "tmpuser2"},
      {"tov.log through a linked directory", "here/tov.log", "here", "."},
  };
  const std::string told[] = {"the bulletin BULLET7 is the sorted work file tmpuser2",
                              "the bulletin here/tov.log is the log tov.log"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    ScratchDir board;
    board.Write("USERS", Board());
    board.Write("tov.prm", TovParameters("USERS", c.bulletin));
    fs::create_symlink(c.link_target, board / c.link);

    const RunResult result = RunProgram("tov", board.path());

    EXPECT_EQ(1, result.exit_status);
    EXPECT_EQ("tov: error 55: File already open (" + told[i] + ")\n", result.err);
    EXPECT_EQ(kKindFour, board.Read("tov.log"));
    EXPECT_FALSE(fs::exists(board / "tmpuser2"));
    EXPECT_FALSE(fs::exists(board / "tmpuser"));
    EXPECT_TRUE(fs::is_symlink(board / c.link));
  }
}

// The user file is only read: as a work file it would be emptied by the scan
// or overwritten by the sort and then deleted, as the log appended to.
TEST_F(TovSafetyTest, UserFileNamedAfterAFileTheRunWritesIsLeftAsItWas) {
  struct Case {
    const char* what;
    std::string user_file;  // as tov.prm names it
    std::string file;       // the file that holds the records
    bool linked;            // the user file name is a symbolic link to it
  };
  const Case cases[] = {
      {"tmpuser2", "tmpuser2", "tmpuser2", false},
      {"a symbolic link to tmpuser", "USERS", "tmpuser", true},
      {"tov.log", "tov.log", "tov.log", false},
      {"a symbolic link to tov.log", "USERS", "tov.log", true},
  };
  const std::string told[] = {"the user file tmpuser2 is the sorted work file tmpuser2",
                              "the user file USERS is the work file tmpuser",
                              "the user file tov.log is the log tov.log",
                              "the user file USERS is the log tov.log"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    ScratchDir board;
    board.Write(c.file, Board());
    if (c.linked) fs::create_symlink(c.file, board / c.user_file);
    board.Write("tov.prm", TovParameters(c.user_file));
    std::vector<std::string> files_before = SortedFileNames(board.path());

    const RunResult result = RunProgram("tov", board.path());

    // A user file that is the log ends with the fatal report: the log's
    // entry would land in the user file.
    const bool log = c.file == "tov.log";
    EXPECT_EQ(log ? 2 : 1, result.exit_status);
    EXPECT_EQ(log ? "tov: File already open in TOV (" + told[i] + ")\n"
                  : "tov: error 55: File already open (" + told[i] + ")\n",
              result.err);
    EXPECT_EQ(Board(), board.Read(c.file));
    if (!log) {
      EXPECT_TRUE(board.Read("tov.log").ends_with(kKindFour));
    }
    std::vector<std::string> files_after = SortedFileNames(board.path());
    std::erase(files_before, "tov.log");
    std::erase(files_after, "tov.log");
    EXPECT_EQ(files_before, files_after);  // no work file, no bulletin
  }
}

}  // namespace
}  // namespace bbs::e2e
