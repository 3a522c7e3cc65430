// userfile run as a program: building a user file from a UTF-8 table,
// listing it, and checking it against what tov and morvane do with it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/user_records.h"
#include "tests/e2e/windows_programs.h"

namespace bbs::e2e {
namespace {

// Runs userfile on small files in a scratch directory and checks what it builds, lists and
// reports, byte for byte where the format matters. The helper clears the frozen time, since these
// commands print no date. The last test goes further: it has the check command predict how tov and
// morvane treat a board of odd names, then runs both programs on that board and compares. There
// every record carries its own city marker, which is how a record is found again in the bulletin
// and in the updated user file.
RunResult Userfile(const ScratchDir& dir, std::vector<std::string> arguments) {
  RunOptions options;
  options.arguments = std::move(arguments);
  options.frozen_time.clear();
  return RunProgram("userfile", dir.path(), options);
}

TEST(UserfileTest, BuildsCodePage437FromUtf8AndListsItBack) {
  ScratchDir dir;
  // The line starting with # yields no record: Zoë Müller becomes record 1.
  dir.Write("board.txt",
            "# name | security | city\r\n"
            "Zoë Müller | 20 | Köln\r\n"
            "ÅSA ÖBERG | -1 | MALMÖ ░▒▓\r\n");
  const RunResult build = Userfile(dir, {"build", "board.txt", "USERS"});
  EXPECT_EQ(0, build.exit_status) << build.err;
  EXPECT_EQ("", build.out + build.err);
  // Each accented letter, two bytes in UTF-8, becomes one byte, and bytes outside the three fields
  // are zero. The literal is split after \x99 because the B and E of BERG are hex digits and would
  // extend the escape.
  EXPECT_EQ(MakeRecord("Zo\x89 M\x81ller", 20, "K\x94ln", '\0') +
                MakeRecord("\x8FSA \x99"
                           "BERG",
                           -1, "MALM\x99 \xB0\xB1\xB2", '\0'),
            dir.Read("USERS"));

  const RunResult list = Userfile(dir, {"list", "USERS"});
  EXPECT_EQ(0, list.exit_status);
  // Padding counts characters, not bytes: Zoë Müller is 10 characters but 12 bytes, and its level
  // still ends under the heading.
  EXPECT_EQ(
      "RECORD  NAME                            SECURITY  CITY\n"
      "     1  Zoë Müller                            20  Köln\n"
      "     2  ÅSA ÖBERG                             -1  MALMÖ ░▒▓\n",
      list.out);
}

TEST(UserfileTest, ACharacterWithoutACodePage437FormWritesNothing) {
  ScratchDir dir;
  std::string table;
  for (int line = 1; line <= 11; ++line) table += "USER " + std::to_string(line) + " | 20 | TOWN\n";
  table += "LECH WAłĘSA | 20 | GDANSK\n";
  dir.Write("sample.txt", table);
  const RunResult build = Userfile(dir, {"build", "sample.txt", "USERS"});
  EXPECT_EQ(1, build.exit_status);
  // The name also holds Ę, which code page 437 lacks too; only the first such character is
  // reported.
  EXPECT_EQ("userfile: sample.txt:12: 'ł' (U+0142) has no code page 437 form\n", build.err);
  // The eleven good lines do not leave a partial user file behind.
  EXPECT_FALSE(dir.Exists("USERS"));
}

TEST(UserfileTest, ExitStatusesTellFindingsFromFailures) {
  ScratchDir dir;
  dir.Write("GOOD", MakeRecord("ANN SMITH", 20, "TOWN", '\0'));
  // A name of a single word is enough for a finding.
  dir.Write("ODD", MakeRecord("NOMAD", 20, "TOWN", '\0'));
  std::filesystem::create_directory(dir / "DIR");

  // Status 0 means no findings, 1 findings, 2 a file that cannot be read and 64 a wrong command
  // line, so a script can tell a doubtful board from a failed check.
  EXPECT_EQ(0, Userfile(dir, {"check", "GOOD"}).exit_status);
  EXPECT_EQ(1, Userfile(dir, {"check", "ODD"}).exit_status);
  const RunResult directory = Userfile(dir, {"check", "DIR"});
  EXPECT_EQ(2, directory.exit_status);
  EXPECT_EQ("userfile: cannot read DIR: " + SystemReason(Reason::kIsADirectory) +
                " (error 75: Path/File access error)\n",
            directory.err);
  const RunResult usage = Userfile(dir, {"check"});
  EXPECT_EQ(64, usage.exit_status);
  EXPECT_EQ("userfile: check takes one user file; see 'userfile --help'\n", usage.err);
  const RunResult help = Userfile(dir, {"--help"});
  EXPECT_EQ(0, help.exit_status);
  EXPECT_TRUE(help.out.starts_with("Usage: userfile build TABLE USERS\n")) << help.out;
}

// A file larger than 2 GiB (sparse: its unused records are zero bytes that
// take no disk) is read record by record to its end, on a 32-bit host too:
// its last record, past the 2^31st byte, names the first one's user again.
TEST(UserfileTest, CheckReadsAFileOver2GiBToItsLastRecord) {
  ScratchDir dir;
  const std::string record = MakeRecord("ANN SMITH", 20, "TOWN", '\0');
  constexpr std::uintmax_t kRecords = (std::uintmax_t{1} << 24) + 3;  // 2 GiB and 384 bytes
  dir.Write("USERS", record);
  std::filesystem::resize_file(dir / "USERS", (kRecords - 1) * record.size());
  {
    std::ofstream file(dir / "USERS", std::ios::binary | std::ios::app);
    file << record;
  }
  ASSERT_EQ(kRecords * record.size(), std::filesystem::file_size(dir / "USERS"));

  const RunResult check = Userfile(dir, {"check", "USERS"});
  EXPECT_EQ(1, check.exit_status) << check.err;
  EXPECT_EQ(
      "USERS: record 16777219: name \"ANN SMITH\" is also the name of record 1, the only "
      "one that morvane updates\n",
      check.out);
  EXPECT_EQ("", check.err);
}

TEST(UserfileTest, AFullStandardOutputIsAnError) {
  ScratchDir dir;
  // Every write to /dev/full fails for lack of space. The shell does the redirection, and the
  // message goes to a file to be read back.
  const std::string command =
      ProgramPath("userfile") + " --help >/dev/full 2>" + (dir / "err").string();
  const int status = std::system(command.c_str());
  // std::system returns a wait status, so the exit code can be taken from it only after a normal
  // exit.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(1, WEXITSTATUS(status));
  EXPECT_EQ("userfile: write error: No space left on device\n", dir.Read("err"));
}

// The records that userfile check reports with a finding of this kind.
std::set<int> RecordsReported(const std::string& report, const std::string& kind) {
  std::set<int> records;
  // The kind is pasted in as a pattern, so it may hold wildcards. A dot does not match a line end,
  // which keeps each match within one report line.
  const std::regex line("USERS: record ([0-9]+): " + kind);
  for (auto match = std::sregex_iterator(report.begin(), report.end(), line);
       match != std::sregex_iterator(); ++match) {
    records.insert(std::stoi((*match)[1]));
  }
  return records;
}

// "Q07": a city no name or other city holds.
std::string Marker(char kind, int record) {
  // Two digits keep every marker three characters long, so Q01 cannot be found inside Q10 and a
  // fixed three-byte read gets the whole marker.
  return kind + std::string(record < 10 ? "0" : "") + std::to_string(record);
}

// Odd names of every kind the check knows; record r has the city Qrr. The
// last record is short, its city still in the file.
const std::vector<std::string> kNames = {
    "CAROL ADAMS",
    "NOMAD",
    "JOHN  SMITH",
    "FIRST 2ND",
    "heather ingram",
    std::string("ANN \0LEE", 8),
    "ANN\x1aLEE",
    "ANN \x1aLEE",
    "JOHN \"JJ\" SMITH",
    "TOM BAKER",
    "TOM BAKER",
    " LEADING BLANK",
    "\x8E"
    "DE \x99L",
    "ZED ZULU\r",
    "O'NEIL, ANN",
    "",
    "SHORT STOP",
};

std::string OddBoard() {
  std::string user_file;
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    user_file += MakeRecord(kNames[i], 20, Marker('Q', static_cast<int>(i + 1)), '\0');
  }
  // 17 records of 128 bytes make 2176, cut to 2148. The last city starts at byte 62 of its record,
  // so its marker survives the cut.
  user_file.resize(user_file.size() - 28);  // the short record: 100 bytes
  return user_file;
}

TEST(UserfileTest, CheckTellsWhichNamesTovListsAndMorvaneMatches) {
  if (FakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
  ScratchDir dir;
  dir.Write("USERS", OddBoard());
  const RunResult check = Userfile(dir, {"check", "USERS"});
  EXPECT_EQ(1, check.exit_status);
  const std::set<int> left_out = RecordsReported(check.out, "the bulletin leaves out");
  std::set<int> unmatched = RecordsReported(check.out, "morvane never matches");
  const std::set<int> duplicates = RecordsReported(check.out, "name .* is also the name of");
  unmatched.insert(duplicates.begin(), duplicates.end());
  EXPECT_EQ(std::set<int>{17}, RecordsReported(check.out, "short"));

  // Every record is an active user: no level is below 0, none is 99.
  dir.Write("tov.prm", "USERS\r\nBULLET7\r\nODD NAMES\r\n0\r\n99\r\n");
  ASSERT_EQ(0, RunProgram("tov", dir.path()).exit_status);
  const std::string bulletin = dir.Read("BULLET7");
  for (int record = 1; record <= static_cast<int>(kNames.size()); ++record) {
    if (kNames[record - 1].empty()) continue;
    const bool listed = bulletin.find(" - " + Marker('Q', record) + " ") != std::string::npos;
    EXPECT_EQ(listed, !left_out.contains(record)) << "record " << record << "\n" << check.out;
  }

  // One entry per name, as an operator would write it: quoted, or bare when
  // it holds a double quote. Byte 26 and line ends cannot be written: they
  // end the file or the line, a quoted one too.
  std::string session_data;
  for (int record = 1; record <= static_cast<int>(kNames.size()); ++record) {
    const std::string& name = kNames[record - 1];
    if (name.empty() || name.find_first_of("\x1a\r\n") != std::string::npos) continue;
    const bool bare = name.find('"') != std::string::npos;
    session_data += (bare ? name : "\"" + name + "\"") + "," + Marker('M', record) + "\r\n";
  }
  dir.Write("morvane.prm", "USERS\r\nNORTHWICK\r\n");
  dir.Write("morvane.dat", session_data);
  ASSERT_EQ(0, RunProgram("morvane", dir.path()).exit_status);
  const std::string updated = dir.Read("USERS");
  for (int record = 1; record < static_cast<int>(kNames.size()); ++record) {  // whole records
    if (kNames[record - 1].empty()) continue;
    const std::string city = updated.substr((record - 1) * kRecordLength + kCityOffset, 3);
    const bool changed = city != Marker('Q', record);
    EXPECT_EQ(changed, !unmatched.contains(record)) << "record " << record << "\n" << check.out;
  }
  EXPECT_EQ(OddBoard().substr(16 * 128), updated.substr(16 * 128));  // the short record
}

}  // namespace
}  // namespace bbs::e2e
