// Dry runs: `tov --dry-run` and `morvane --dry-run` write no file, print what
// the run would write, and tell on standard error what the run tells, ending
// with its status. Each case runs the dry run first, then the run itself on
// the same files in the same frozen second, and holds the two together.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/tmux_pane.h"
#include "tests/e2e/tov_parameters.h"
#include "tests/e2e/user_records.h"
#include "tests/e2e/windows_programs.h"

namespace bbs::e2e {
namespace {

namespace fs = std::filesystem;

using Arrange = std::function<void(const ScratchDir&)>;

// Every name of the directory, with the bytes of each file.
std::map<std::string, std::string> Listing(const ScratchDir& dir) {
  std::map<std::string, std::string> listing;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    listing[name] = entry.is_regular_file() ? dir.Read(name) : "(not a file)";
  }
  return listing;
}

std::string ReadIfThere(const ScratchDir& dir, const std::string& name) {
  return dir.Exists(name) && fs::is_regular_file(dir / name) ? dir.Read(name) : "";
}

// A SYSOP, a user whose city holds code page 437's U-umlaut (0x9A), a second
// user and a low-security one.
std::string Users() {
  return MakeRecord("SYS OP", 10, "HQ") + MakeRecord("ANN SMITH", 20, "Z\x9aRICH") +
         MakeRecord("BOB JONES", 30, "NORTHWICK") + MakeRecord("LOW LEVEL", 5, "NOWHERE");
}

void WriteBoard(const ScratchDir& dir) {
  dir.Write("tov.prm", kDefaultTovParameters);
  dir.Write("morvane.prm", "USERS\r\nNorthwick\r\n");
  dir.Write("USERS", Users());
  dir.Write("morvane.dat", "ann smith,Greenvale\r\nno such,Nowhere\r\n");
  dir.Write("tov.log", "earlier\r\n");
  dir.Write("morvane.log", "earlier\r\n");
}

// The directory another account owns, where a run by root is warned of;
// nothing when this is no run by root.
void OwnedByNobody(const ScratchDir& dir) {
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() == 0 && nobody != nullptr) {
    ASSERT_EQ(0, chown(dir.path().c_str(), nobody->pw_uid, static_cast<gid_t>(-1)));
  }
}

struct Outcomes {
  RunResult dry;
  RunResult run;
  std::string written;  // what the run then wrote to its bulletin and its log
};

// The dry run, checked to leave the directory as it was, then the run.
Outcomes DryRunThenRun(const std::string& program, const ScratchDir& dir,
                       const std::vector<std::string>& arguments,
                       const std::map<std::string, std::string>& environment,
                       const std::string& bulletin) {
  const auto before = Listing(dir);
  RunOptions options;
  options.arguments = {"--dry-run"};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  options.environment = environment;
  Outcomes outcomes;
  outcomes.dry = RunProgram(program, dir.path(), options);
  EXPECT_EQ(before, Listing(dir));

  const std::string log = program + ".log";
  std::string log_before = ReadIfThere(dir, log);
  if (log_before.ends_with('\x1a')) log_before.pop_back();  // appended over
  options.arguments = arguments;
  outcomes.run = RunProgram(program, dir.path(), options);
  const std::string bulletin_after = ReadIfThere(dir, bulletin);
  const auto old_bulletin = before.find(bulletin);
  if (!bulletin.empty() &&
      (old_bulletin == before.end() ? dir.Exists(bulletin)
                                    : bulletin_after != old_bulletin->second)) {
    outcomes.written = bulletin_after;
  }
  outcomes.written += ReadIfThere(dir, log).substr(log_before.size());
  return outcomes;
}

struct SlipCase {
  std::string what;
  Arrange arrange;
  std::vector<std::string> arguments;
  std::map<std::string, std::string> environment;
  std::string told;  // a line the run tells, in part; empty: not looked at
};

void ExpectDryRunTellsAsTheRun(const std::string& program, const std::vector<SlipCase>& cases) {
  for (const SlipCase& c : cases) {
    SCOPED_TRACE(program + ": " + c.what);
    ScratchDir dir;
    WriteBoard(dir);
    if (c.arrange) c.arrange(dir);

    const Outcomes o =
        DryRunThenRun(program, dir, c.arguments, c.environment, program == "tov" ? "BULLET7" : "");

    EXPECT_EQ(o.run.exit_status, o.dry.exit_status);
    EXPECT_EQ(o.run.err, o.dry.err);
    EXPECT_EQ(o.written, o.dry.out);
    if (!c.told.empty()) {
      EXPECT_NE(std::string::npos, o.dry.err.find(c.told)) << o.dry.err;
    }
  }
}

Arrange Put(const std::string& name, const std::string& bytes) {
  return [name, bytes](const ScratchDir& dir) { dir.Write(name, bytes); };
}

Arrange Remove(const std::string& name) {
  return [name](const ScratchDir& dir) { fs::remove(dir / name); };
}

// The log a link to another file of the program's: the fatal report.
Arrange LinkLogTo(const std::string& log, const std::string& file) {
  return [log, file](const ScratchDir& dir) {
    fs::remove(dir / log);
    fs::create_symlink(file, dir / log);
  };
}

Arrange MakeDirectory(const std::string& name) {
  return [name](const ScratchDir& dir) {
    fs::remove(dir / name);
    fs::create_directory(dir / name);
  };
}

std::string TovLevels(const std::string& lines) {
  return "USERS\r\nBULLET7\r\nBBS User's Directory\r\n" + lines;
}

class DryRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
  }
};

// The frozen clock stands on Wednesday 20 December 1989, weekday 4.
TEST_F(DryRunTest, TovPrintsTheBulletinAndEntryOfTheRunAndTellsWhatItTells) {
  const std::string cut_tov_prm = "USERS\r\nBULLET7\r\nBBS User's Directory\r\n";
  ExpectDryRunTellsAsTheRun(
      "tov",
      {
          {"a bulletin made anew", {}, {}, {}, ""},
          {"the weekday of the day", {}, {"4"}, {}, ""},
          {"a weekday that does not match", {}, {"3"}, {}, ""},
          {"a longer bulletin before", Put("BULLET7", std::string(20000, 'x')), {}, {}, ""},
          {"a log ending with its end-of-file mark", Put("tov.log", "earlier\r\n\x1a"), {}, {}, ""},
          {"no tov.prm: the defaults, as the run would write them", Remove("tov.prm"), {}, {}, ""},
          {"a minimum level 'five'",
           Put("tov.prm", TovLevels("five\r\n10\r\n")),
           {},
           {},
           "tov.prm, line 4: minimum level 'five' is not a number; taken as 0"},
          {"a SYSOP level below the minimum",
           Put("tov.prm", TovLevels("10\r\n5\r\n")),
           {},
           {},
           "SYSOP level 5 is below the minimum level 10"},
          {"an empty user file", Put("USERS", ""), {}, {}, "user file USERS is empty"},
          {"a user file cut inside a record",
           Put("USERS", Users() + std::string(44, ' ')),
           {},
           {},
           "its last 44 bytes are read as a record"},
          {"a lock wait that is no number",
           {},
           {},
           {{"BBS_LOCK_WAIT", "nan"}},
           "BBS_LOCK_WAIT 'nan'"},
          {"tov.prm cut after the title",
           Put("tov.prm", cut_tov_prm),
           {},
           {},
           "(tov.prm, line 4: no minimum security level)"},
          {"the user file a directory", MakeDirectory("USERS"), {}, {}, "error 75"},
          {"the bulletin a directory, met after the sort",
           MakeDirectory("BULLET7"),
           {},
           {},
           "error 75"},
          {"the bulletin named as the log",
           Put("tov.prm", TovParameters("USERS", "tov.log")),
           {},
           {},
           "error 55"},
          {"the log a link to tov.prm",
           LinkLogTo("tov.log", "tov.prm"),
           {},
           {},
           "File already open in TOV"},
          {"a run by root in another account's directory", OwnedByNobody, {}, {}, ""},
      });
}

TEST_F(DryRunTest, MorvaneTellsWhatTheRunTells) {
  ExpectDryRunTellsAsTheRun(
      "morvane",
      {
          {"a batch", {}, {}, {}, ""},
          {"a city with no code page 437 form",
           Put("morvane.dat", "ann smith,Greenvale\r\nbob jones,\xe2\x82\xac-Town\r\n"),
           {},
           {},
           "(morvane.dat, line 2: '\xe2\x82\xac' (U+20AC) in the city has no code page 437 "
           "form)"},
          {"a double quote not closed",
           Put("morvane.dat", "ann smith,\"Greenvale\r\n"),
           {},
           {},
           "double quote not closed"},
          {"an entry with no city",
           Put("morvane.dat", "ann smith,Greenvale\r\nbob jones\r\n"),
           {},
           {},
           "line 2: no city"},
          {"no morvane.prm", Remove("morvane.prm"), {}, {}, "morvane.prm not found"},
          {"no default city", Put("morvane.prm", "USERS\r\n"), {}, {}, "morvane.prm, line 2"},
          {"no user file", Remove("USERS"), {}, {}, "user file USERS not found"},
          {"no morvane.dat", Remove("morvane.dat"), {}, {}, "morvane.dat not found"},
          {"an empty user file", Put("USERS", ""), {}, {}, "user file USERS is empty"},
          {"a user file cut inside a record",
           Put("USERS", Users() + std::string(44, ' ')),
           {},
           {},
           "its last 44 bytes are passed over"},
          {"a lock wait over a day", {}, {}, {{"BBS_LOCK_WAIT", "86401"}}, "BBS_LOCK_WAIT '86401'"},
          {"the user file named as morvane.dat",
           Put("morvane.prm", "morvane.dat\r\nX\r\n"),
           {},
           {},
           "error 55"},
          {"the log a link to morvane.prm",
           LinkLogTo("morvane.log", "morvane.prm"),
           {},
           {},
           "File already open in MORVANE"},
          {"a run by root in another account's directory", OwnedByNobody, {}, {}, ""},
      });
}

// A missing user file is the empty-file path of the run, and is not created:
// the dry run says that the run creates it.
TEST_F(DryRunTest, TovWithNoUserFileTellsThatTheRunCreatesIt) {
  ScratchDir dir;
  WriteBoard(dir);
  fs::remove(dir / "USERS");

  const Outcomes o = DryRunThenRun("tov", dir, {}, {}, "BULLET7");

  EXPECT_EQ(0, o.dry.exit_status);
  EXPECT_EQ("tov: user file USERS was not found; the run creates it empty\n", o.dry.err);
  EXPECT_EQ("tov: user file USERS was not found and was created empty\n", o.run.err);
  EXPECT_EQ(o.written, o.dry.out);
  EXPECT_NE(std::string::npos, o.dry.out.find(".. Input file USERS not found"));
}

// With COMSPEC set the dry run still sorts with the built-in sort, and says so.
TEST_F(DryRunTest, TovSortsWithTheBuiltInSortWhenCommandInterpreterIsSet) {
  SKIP_FOR_WINDOWS_PROGRAMS("its interpreter is a shell script, which Windows cannot run");
  ScratchDir dir;
  WriteBoard(dir);
  dir.Write("interpreter", "#!/bin/sh\ntouch started\nshift\nLC_ALL=C exec /bin/sh -c \"$1\"\n");
  fs::permissions(dir / "interpreter", fs::perms::owner_all);
  const std::string interpreter = (dir / "interpreter").string();

  const Outcomes o = DryRunThenRun("tov", dir, {"4"}, {{"COMSPEC", interpreter}}, "BULLET7");

  EXPECT_EQ(0, o.dry.exit_status);
  EXPECT_EQ(
      "tov: COMSPEC is set: this dry run sorts with the built-in sort; the run sorts "
      "through '" +
          interpreter + "', whose order may differ\n",
      o.dry.err);
  EXPECT_EQ("", o.run.err);
  EXPECT_TRUE(dir.Exists("started"));  // by the run alone: the dry run left all as it was
  EXPECT_EQ(o.written, o.dry.out);
  EXPECT_NE(std::string::npos, o.dry.out.find("SMITH, ANN - Z\x9aRICH"));
}

// On a terminal the same text comes in UTF-8, with no picture.
TEST_F(DryRunTest, TovOnATerminalPrintsTheTextInUtf8) {
  SKIP_FOR_WINDOWS_PROGRAMS(kWineConsole);
  ScratchDir dir;
  WriteBoard(dir);
  ScratchDir control;
  std::ofstream(control / "run.sh")
      << "cd " << dir.path()
      << " && env -u COMSPEC TZ=UTC LANG=C.UTF-8 LD_PRELOAD=" << FakeTimeLibrary()
      << " FAKETIME='1989-12-20 10:15:07' FAKETIME_DISABLE_SHM=1 " << ProgramPath("tov")
      << " -n; touch " << (control / "done") << "; sleep 30\n";
  TmuxPane pane(control / "socket");
  ASSERT_TRUE(pane.Start(control / "run.sh", 25, 80));
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(control / "done"); }));

  RunProgram("tov", dir.path());
  std::string expected = dir.Read("BULLET7") + dir.Read("tov.log").substr(9);
  std::vector<std::string> lines;
  std::istringstream text(expected);
  for (std::string line; std::getline(text, line);) {
    line.erase(line.find_last_not_of(" \r") + 1);
    const std::size_t umlaut = line.find('\x9a');
    if (umlaut != std::string::npos) line.replace(umlaut, 1, "\xc3\x9c");
    lines.push_back(line);
  }
  std::vector<std::string> shown = pane.Visible();
  shown.resize(lines.size());
  EXPECT_EQ(lines, shown);
}

}  // namespace
}  // namespace bbs::e2e
