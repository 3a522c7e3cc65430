// The city updater run as a program where an operator's slip would cost data:
// the user file named as one of its own files or misspelt, a double quote
// left open, and a session data file that the erase command leaves in place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// A double quote not closed on its line ends the run with error 5 at that
// entry: no record takes a line end or the next lines, the entries before it
// stay applied and logged, and morvane.dat is kept for the run after the fix.
TEST(MorvaneSafetyTest, ADoubleQuoteNotClosedOnItsLineEndsTheRunAtItsEntry) {
  struct Case {
    std::string what;
    std::string parameters;
    std::string session;
    std::string place;  // of the diagnostic
    bool first_applied;
  };
  const std::string parameters = Lines({"USERS", "Northwick"});
  const Case cases[] = {
      {"a city at the end of its line", parameters,
       Lines({"carol adams,Zug", "tom baker,\"Bern", "mary example,Basel"}),
       "morvane.dat, line 2: double quote not closed in the city", true},
      {"a city at a line feed alone", parameters,
       "carol adams,Zug\ntom baker,\"Bern\nmary example,\"Basel\"\n",
       "morvane.dat, line 2: double quote not closed in the city", true},
      {"a name", parameters, Lines({"carol adams,Zug", "\"tom baker,Bern", "mary example,Basel"}),
       "morvane.dat, line 2: double quote not closed in the name", true},
      {"a city at the end of the file", parameters, "carol adams,Zug\r\ntom baker,\"Bern",
       "morvane.dat, line 2: double quote not closed in the city", true},
      {"a city at the end-of-file mark", parameters,
       "carol adams,Zug\r\ntom baker,\"Bern\x1a\"\r\n",
       "morvane.dat, line 2: double quote not closed in the city", true},
      {"the user file name", "\"USERS\r\nNorthwick\r\n", Lines({"carol adams,Zug"}),
       "morvane.prm, line 1: double quote not closed in the user file name", false},
      {"the default city", "USERS,\"Northwick\nNorth\"\n", Lines({"carol adams,Zug"}),
       "morvane.prm, line 1: double quote not closed in the default city", false},
  };
  const std::string users = MakeRecord("CAROL ADAMS", 10, "OLDTOWN", 'c') +
                            MakeRecord("TOM BAKER", 10, "BASEL", 't') +
                            MakeRecord("MARY EXAMPLE", 10, "NORTHWICK", 'm');
  std::string changed = users;
  changed.replace(kCityOffset, kCityWidth, "ZUG" + std::string(kCityWidth - 3, ' '));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.Write("morvane.prm", c.parameters);
    dir.Write("USERS", users);
    dir.Write("morvane.dat", c.session);
    dir.Write("morvane.log", kEarlierLog);

    const RunResult result = RunProgram("morvane", dir.path());

    EXPECT_EQ(1, result.exit_status);
    EXPECT_EQ(
        "morvane: untrapped error 5: Illegal function call (" + c.place + "); see morvane.log\n",
        result.err);
    EXPECT_EQ(c.first_applied ? changed : users, dir.Read("USERS"));
    const std::string applied =
        c.first_applied ? Lines({"     CAROL ADAMS's city changed from OLDTOWN to ZUG"}) : "";
    EXPECT_EQ(kEarlierLog + applied +
                  Lines({"Untrapped error number 5 encountered on 12-20-1989 at 10:15:07", " "}),
              dir.Read("morvane.log"));
    EXPECT_EQ(c.session, dir.Read("morvane.dat"));
    EXPECT_EQ(c.parameters, dir.Read("morvane.prm"));
  }
}

// A user file name that leads to no file (misspelt, a link to a file that is
// gone) ends the run with the user file's entry before any entry is read:
// nothing is created, morvane.dat is kept, and the dry run tells the same. A
// missing directory keeps its own number.
TEST(MorvaneSafetyTest, AUserFileThatIsNotThereIsNotCreated) {
  struct Case {
    std::string user_file;
    std::function<void(const ScratchDir&)> arrange;
    std::string entry;
    std::string told;
  };
  const std::string not_found = "Specified User file not found on 12-20-1989 at 10:15:07";
  const Case cases[] = {
      // Misspelt beyond case, which Windows does not tell.
      {"USRES", {}, not_found, "morvane: user file USRES not found; see morvane.log\n"},
      {"LINK", [](const ScratchDir& dir) { std::filesystem::create_symlink("gone", dir / "LINK"); },
       not_found, "morvane: user file LINK not found; see morvane.log\n"},
      {"nodir/USERS",
       {},
       "Untrapped error number 76 encountered on 12-20-1989 at 10:15:07",
       "morvane: untrapped error 76: Path not found (nodir/USERS: " +
           SystemReason(Reason::kNoSuchDirectory) + "); see morvane.log\n"},
  };
  const std::string users = MakeRecord("JOHN SAMPLE", 10, "NORTHWICK", 'j');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user_file);
    for (const bool dry : {true, false}) {
      SCOPED_TRACE(dry ? "dry run" : "run");
      ScratchDir dir;
      dir.Write("morvane.prm", Lines({c.user_file, "Northwick"}));
      dir.Write("USERS", users);
      dir.Write("morvane.dat", kSession);
      dir.Write("morvane.log", kEarlierLog);
      if (c.arrange) c.arrange(dir);
      RunOptions options;
      if (dry) options.arguments = {"--dry-run"};

      const RunResult result = RunProgram("morvane", dir.path(), options);

      EXPECT_EQ(1, result.exit_status);
      EXPECT_EQ(c.told, result.err);
      EXPECT_EQ(dry ? Lines({c.entry, " "}) : "", result.out);
      EXPECT_EQ(kEarlierLog + (dry ? "" : Lines({c.entry, " "})), dir.Read("morvane.log"));
      EXPECT_EQ(kSession, dir.Read("morvane.dat"));
      EXPECT_EQ(users, dir.Read("USERS"));
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
      }
      std::sort(names.begin(), names.end());
      std::vector<std::string> expected = {"USERS", "morvane.dat", "morvane.log", "morvane.prm"};
      if (c.arrange) expected.insert(expected.begin(), "LINK");
      EXPECT_EQ(expected, names);
    }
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
