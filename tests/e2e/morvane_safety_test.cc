// The city updater run as a program where an operator's slip would cost data:
// the user file named as one of its own files, and a session data file that
// the erase command leaves in place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/user_records.h"
#include "tests/e2e/windows_programs.h"

namespace bbs::e2e {
namespace {

const std::string kSession = Lines({"john sample,Greenvale"});
const std::string kEarlierLog = Lines({"earlier run", " "});

// Every spelling of one of the program's own files as the user file: the run
// ends with error 55 before any record is written, and that file keeps its
// bytes (the log gains the error entry only).
// A user file that is the log (or leads to it) ends with the fatal report and
// leaves the log as it was: an error entry there would land in the user file.
TEST(MorvaneSafetyTest, UserFileNamedAsAnOwnFileIsRefused) {
  struct Case {
    std::string user_file;
    std::string role;  // of the file it is, as error 55 tells it
    std::function<void(const ScratchDir&)> arrange;
    bool log = false;
    bool dangling_link = false;  // a link to a file that does not exist yet
  };
  const auto link = [](const char* target, const char* name) {
    return [=](const ScratchDir& dir) { std::filesystem::create_symlink(target, dir / name); };
  };
  const std::string prm = "the parameter file morvane.prm";
  const std::string dat = "the session data file morvane.dat";
  const std::string log = "the log morvane.log";
  const Case cases[] = {
      {"morvane.prm", prm, {}},
      {"morvane.dat", dat, {}},
      {"./morvane.log", log, {}, true},
      {"morvane.log", log,
       [](const ScratchDir& dir) { std::filesystem::remove(dir / "morvane.log"); }, true},
      {"sub/../morvane.dat", dat, {}},
      {"LINK", dat,
       [](const ScratchDir& dir) {
         std::filesystem::create_hard_link(dir / "morvane.dat", dir / "LINK");
       }},
      {"LINK", log, link("morvane.log", "LINK"), true},
      {"LINK", prm, link("morvane.prm", "LINK")},
      // Links to a file that does not exist yet, and a chain of them.
      {"LINK", log,
       [](const ScratchDir& dir) {
         std::filesystem::remove(dir / "morvane.log");
         std::filesystem::create_symlink("morvane.log", dir / "LINK");
       },
       true, true},
      {"LINK", dat,
       [](const ScratchDir& dir) {
         std::filesystem::create_directory(dir / "sub");
         std::filesystem::create_symlink("../MIDDLE", dir / "sub/LINK");
         std::filesystem::create_symlink("sub/LINK", dir / "LINK");
         std::filesystem::create_symlink("morvane.dat", dir / "MIDDLE");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user_file);
    // Wine shows a Windows program a Linux link to no file as no link.
    if (kWindowsPrograms && c.dangling_link) continue;
    ScratchDir dir;
    const std::string parameters = Lines({c.user_file, "Northwick"});
    dir.Write("morvane.prm", parameters);
    dir.Write("morvane.dat", kSession);
    dir.Write("morvane.log", kEarlierLog);
    if (c.arrange) c.arrange(dir);
    const std::string log_before = dir.Exists("morvane.log") ? dir.Read("morvane.log") : "";

    const RunResult result = RunProgram("morvane", dir.path());

    EXPECT_EQ(parameters, dir.Read("morvane.prm"));
    EXPECT_EQ(kSession, dir.Read("morvane.dat"));
    if (c.log) {
      EXPECT_EQ(2, result.exit_status);
      EXPECT_EQ("morvane: File already open in MORVANE (the user file " + c.user_file + " is " +
                    c.role + ")\n",
                result.err);
      EXPECT_EQ(log_before, dir.Exists("morvane.log") ? dir.Read("morvane.log") : "");
      continue;
    }
    EXPECT_EQ(1, result.exit_status);
    EXPECT_EQ("morvane: untrapped error 55: File already open (the user file " + c.user_file +
                  " is " + c.role + "); see morvane.log\n",
              result.err);
    EXPECT_EQ(parameters, dir.Read("morvane.prm"));
    EXPECT_EQ(kSession, dir.Read("morvane.dat"));
    EXPECT_EQ(log_before +
                  Lines({"Untrapped error number 55 encountered on 12-20-1989 at 10:15:07", " "}),
              dir.Read("morvane.log"));
  }
}

// A log that is, or leads to, the parameter file or morvane.dat ends the run
// with the fatal report before anything is read or written.
TEST(MorvaneSafetyTest, LogThatIsAnotherRolesFileEndsWithTheFatalReport) {
  for (const auto& [target, role] : {std::pair{"morvane.prm", "the parameter file"},
                                     std::pair{"morvane.dat", "the session data file"}}) {
    SCOPED_TRACE(target);
    ScratchDir dir;
    const std::string parameters = Lines({"USERS", "Northwick"});
    dir.Write("morvane.prm", parameters);
    dir.Write("morvane.dat", kSession);
    std::filesystem::create_symlink(target, dir / "morvane.log");

    const RunResult result = RunProgram("morvane", dir.path());

    EXPECT_EQ(2, result.exit_status);
    EXPECT_EQ("morvane: File already open in MORVANE (the log morvane.log is " + std::string(role) +
                  " " + target + ")\n",
              result.err);
    EXPECT_EQ(parameters, dir.Read("morvane.prm"));
    EXPECT_EQ(kSession, dir.Read("morvane.dat"));
    EXPECT_FALSE(dir.Exists("USERS"));
  }
}

// The erase command ran, but morvane.dat is still there: the run ends with
// status 1 and says so; the log holds what was done, summary included.
class SessionFileKeptTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("morvane.prm", Lines({"USERS", "Northwick"}));
    dir_.Write("USERS", users_);
    dir_.Write("morvane.dat", kSession);
  }

  // `told_before`: what standard error holds before the line on morvane.dat.
  void ExpectKeptAndTold(const RunOptions& options, const std::string& told_before = "") {
    const RunResult result = RunProgram("morvane", dir_.path(), options);
    chmod(dir_.path().c_str(), 0777);

    EXPECT_EQ(1, result.exit_status);
    EXPECT_EQ(told_before +
                  "morvane: morvane.dat could not be removed; its entries will be applied again\n",
              result.err);
    EXPECT_EQ(kSession, dir_.Read("morvane.dat"));
    std::string changed = users_;
    changed.replace(kCityOffset, kCityWidth, "GREENVALE" + std::string(kCityWidth - 9, ' '));
    EXPECT_EQ(changed, dir_.Read("USERS"));
    EXPECT_EQ(
        Lines({"     JOHN SAMPLE's city changed from NORTHWICK to GREENVALE",
               " 1 city entries changed and 0 were not located on 12-20-1989 at 10:15:07", " "}),
        dir_.Read("morvane.log"));
  }

  ScratchDir dir_;
  const std::string users_ = MakeRecord("JOHN SAMPLE", 10, "NORTHWICK", 'j');
};

TEST_F(SessionFileKeptTest, ByACommandInterpreterThatDoesNotRemoveIt) {
  dir_.Write("keep", "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions(dir_ / "keep", std::filesystem::perms::all);
  RunOptions options;
  options.environment["COMSPEC"] = (dir_ / "keep").string();
  ExpectKeptAndTold(options);
}

TEST_F(SessionFileKeptTest, InADirectoryThatMayNotBeWritten) {
  // Root ignores file modes: it runs the program as the user nobody.
  if (geteuid() == 0 && !CanRunAsNobody()) GTEST_SKIP() << "needs setpriv to run as nobody";
  dir_.Write("morvane.log", "");
  for (const char* name : {"USERS", "morvane.log"}) chmod((dir_ / name).c_str(), 0666);
  chmod(dir_.path().c_str(), 0555);
  RunOptions options;
  options.as_nobody = geteuid() == 0;
  ExpectKeptAndTold(options, NoLockFileLine("morvane", dir_.path()));
}

}  // namespace
}  // namespace bbs::e2e
