/*
 * Runs the userfile command inside the test process and compares its status, standard output and
 * error text with exact expectations. A test puts files into a fake file system, passes an
 * argument list through the fixture's Run, then looks at the result and at what the file system
 * now holds. Runs within one test share that file system, so a later run meets the files an
 * earlier one left.
 */
#include "examples/userfile/userfile_tool.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/user_record.h"
#include "tests/fakes/fake_file_system.h"

namespace bbs::userfile {
namespace {

// A run with its standard output gathered.
struct Ran {
  ToolStatus status = ToolStatus::kOk;
  std::string out;
  std::string err;
};

class UserfileToolTest : public ::testing::Test {
 protected:
  // Standard output arrives in pieces through the callback, while the status and error text come
  // with the returned value. The callback returns true for each piece, so a false return is not
  // exercised here.
  Ran Run(const std::vector<std::string>& arguments) {
    Ran ran;
    const ToolRun run = RunUserfile(arguments, fs_, [&](std::string_view text) {
      ran.out += text;
      return true;
    });
    ran.status = run.status;
    ran.err = run.err;
    return ran;
  }

  // GoogleTest builds a new fixture for each test, so files never carry over from one test to
  // another.
  FakeFileSystem fs_;
};

TEST_F(UserfileToolTest, AWrongCommandLineIsOneLinePointingToTheHelp) {
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  // The arguments leave out the program name. "check" is tried with too many files, "list" and
  // "build" with too few.
  const Case cases[] = {
      {{}, "userfile: no command given; see 'userfile --help'\n"},
      {{"frob"}, "userfile: unknown command 'frob'; see 'userfile --help'\n"},
      {{"build", "TABLE"},
       "userfile: build takes a text table and a user file; see 'userfile --help'\n"},
      {{"list"}, "userfile: list takes one user file; see 'userfile --help'\n"},
      {{"check", "A", "B"}, "userfile: check takes one user file; see 'userfile --help'\n"},
      {{"check", "-v", "USERS"}, "userfile: unknown option '-v'; see 'userfile --help'\n"},
  };
  for (const Case& c : cases) {
    const Ran run = Run(c.arguments);
    EXPECT_EQ(ToolStatus::kUsage, run.status) << c.err;
    EXPECT_EQ(c.err, run.err);
    EXPECT_EQ("", run.out);
  }
}

TEST_F(UserfileToolTest, HelpAndVersionGoToStandardOutputWhereverTheyStand) {
  // "frob" alone is a usage error in the test above; with "-h" after it the help wins and the
  // status is kOk.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, {"-h"}, {"check", "--help"}, {"frob", "-h"}}) {
    const Ran run = Run(arguments);
    EXPECT_EQ(ToolStatus::kOk, run.status);
    EXPECT_EQ(HelpText(), run.out);
    EXPECT_EQ("", run.err);
  }
  // rfind from position 0 can match only at the very start, so 0 means the output begins with
  // these two lines. What follows them is not pinned.
  EXPECT_EQ(0u, Run({"--version"}).out.rfind("userfile 1.0\nbbs-utilities 1.0.0\n", 0));
  // After "--" an argument is a file name, even one that looks like an option.
  fs_.Put("-h", "");
  // An empty file is readable and holds zero records, which is not a finding.
  EXPECT_EQ("-h: 0 records, no findings\n", Run({"check", "--", "-h"}).out);
}

TEST_F(UserfileToolTest, BuildWritesTheUserFileAnew) {
  fs_.Put("board.txt", "ANN SMITH | 20 | TOWN\nZoë | 5 | Köln\n");
  fs_.Put("USERS", "old bytes");
  const Ran run = Run({"build", "board.txt", "USERS"});
  EXPECT_EQ(ToolStatus::kOk, run.status);
  EXPECT_EQ("", run.out + run.err);
  // The table is UTF-8 and the records are code page 437: ë becomes the one byte 0x89, ö the byte
  // 0x94. The escape in "K\x94ln" ends there only because "l" is no hex digit; a letter from a to
  // f would be taken into it.
  EXPECT_EQ(BuildUserRecord("ANN SMITH", 20, "TOWN") + BuildUserRecord("Zo\x89", 5, "K\x94ln"),
            fs_.Contents("USERS"));
}

TEST_F(UserfileToolTest, ABadTableWritesNothing) {
  fs_.Put("board.txt", "ANN SMITH | 20 | TOWN\nLECH WAŁĘSA | 20 | GDAŃSK\nBOB | x | Y\n");
  const Ran run = Run({"build", "board.txt", "USERS"});
  EXPECT_EQ(ToolStatus::kFailed, run.status);
  EXPECT_EQ(
      "userfile: board.txt:2: 'Ł' (U+0141) has no code page 437 form\n"
      "userfile: board.txt:3: the security level 'x' is not a whole number from -32768 to "
      "32767\n",
      run.err);
  // The valid first line must not reach the disk either.
  EXPECT_FALSE(fs_.Exists("USERS"));

  // The same failure must also leave an existing user file as it was.
  fs_.Put("USERS", "kept");
  Run({"build", "board.txt", "USERS"});
  EXPECT_EQ("kept", fs_.Contents("USERS"));
}

TEST_F(UserfileToolTest, AFileThatCannotBeReadOrWrittenIsNamed) {
  fs_.Put("board.txt", "ANN SMITH | 20 | TOWN\n");
  fs_.FailNext("USERS", Operation::kWrite, ENOSPC);
  const Ran full = Run({"build", "board.txt", "USERS"});
  EXPECT_EQ(ToolStatus::kFailed, full.status);
  EXPECT_EQ("userfile: cannot write USERS: No space left on device (error 61: Disk full)\n",
            full.err);

  // OTHER is a fresh name, so the check below does not depend on what the failed write did with
  // USERS.
  const Ran missing = Run({"build", "nothere.txt", "OTHER"});
  EXPECT_EQ(ToolStatus::kFailed, missing.status);
  EXPECT_EQ(
      "userfile: cannot read nothere.txt: No such file or directory (error 53: File not "
      "found)\n",
      missing.err);
  EXPECT_FALSE(fs_.Exists("OTHER"));

  // For a missing file "list" gives kFailed, where "check" gives kCannotCheck.
  EXPECT_EQ(ToolStatus::kFailed, Run({"list", "nothere"}).status);
}

TEST_F(UserfileToolTest, CheckEndsWithOneForFindingsAndTwoWhenItCannotRead) {
  fs_.Put("GOOD", BuildUserRecord("ANN SMITH", 20, "TOWN"));
  const Ran good = Run({"check", "GOOD"});
  EXPECT_EQ(ToolStatus::kOk, good.status);
  EXPECT_EQ("GOOD: 1 record, no findings\n", good.out);

  // NOMAD breaks one rule and "ann" two, so two records give three lines, in record order.
  fs_.Put("ODD", BuildUserRecord("NOMAD", 20, "TOWN") + BuildUserRecord("ann", 20, "TOWN"));
  const Ran odd = Run({"check", "ODD"});
  EXPECT_EQ(ToolStatus::kFindings, odd.status);
  EXPECT_EQ(
      "ODD: record 1: the bulletin leaves out name \"NOMAD\": it is one word\n"
      "ODD: record 2: the bulletin leaves out name \"ann\": it is one word\n"
      "ODD: record 2: morvane never matches name \"ann\": it holds lower-case letters\n",
      odd.out);

  // GOOD passed just above, so only the injected error can make this run fail.
  fs_.FailNext("GOOD", Operation::kRead, EIO);
  const Ran unreadable = Run({"check", "GOOD"});
  EXPECT_EQ(ToolStatus::kCannotCheck, unreadable.status);
  EXPECT_EQ("", unreadable.out);
  EXPECT_EQ("userfile: cannot read GOOD: Input/output error (error 57: Device I/O error)\n",
            unreadable.err);
  EXPECT_EQ(ToolStatus::kCannotCheck, Run({"check", "nothere"}).status);
}

TEST_F(UserfileToolTest, ListShowsTheRecords) {
  fs_.Put("USERS", BuildUserRecord("Zo\x89", 5, "K\x94ln"));
  const Ran run = Run({"list", "USERS"});
  EXPECT_EQ(ToolStatus::kOk, run.status);
  // The columns are padded by characters, not bytes: ë is two bytes in UTF-8 but fills one column.
  EXPECT_EQ(
      "RECORD  NAME                            SECURITY  CITY\n"
      "     1  Zoë                                    5  Köln\n",
      run.out);
}

}  // namespace
}  // namespace bbs::userfile
