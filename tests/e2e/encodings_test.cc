// Operator files written in UTF-8 (a Linux editor's), with a byte-order mark
// (a Windows editor's) or in code page 437: the texts reach the bulletin, the
// user file and the logs as code page 437, the user file's encoding; file
// names are used as they stand, and standard error shows where they end.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/run_program.h"
#include "tests/e2e/user_records.h"
#include "tests/e2e/windows_programs.h"

namespace bbs::e2e {
namespace {

TEST(EncodingsTest, TovTakesTheTitleOfAUtf8ParameterFileAsCodePage437) {
  struct Case {
    const char* what;
    std::string parameters;
  };
  const Case cases[] = {
      {"UTF-8 with a byte-order mark",
       "\xEF\xBB\xBFUSERS\nBULLET7\nM\xC3\xBCller's Directory\n5\n10\n"},
      {"code page 437", "USERS\r\nBULLET7\r\nM\x81ller's Directory\r\n5\r\n10\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir board;
    board.Write("tov.prm", c.parameters);
    board.Write("USERS", MakeRecord("CAROL ADAMS", 20, "ALDERGROVE"));

    const RunResult result = RunProgram("tov", board.path());

    EXPECT_EQ(0, result.exit_status) << result.err;
    EXPECT_NE(std::string::npos,
              board.Read("BULLET7").find(":" + std::string(29, ' ') + "M\x81ller's Directory" +
                                         std::string(30, ' ') + ":\r\n"));
  }
}

// A blank at the end of the user file's name is part of it: the note shows
// the name quoted, so that the operator sees where it ends.
TEST(EncodingsTest, AUserFileNameWithATrailingBlankIsShownQuoted) {
  SKIP_FOR_WINDOWS_PROGRAMS("Windows drops the blank at the end of a file name");
  ScratchDir board;
  board.Write("tov.prm", "USERS \nBULLET7\nTitle\n5\n10\n");
  board.Write("USERS", MakeRecord("CAROL ADAMS", 20, "ALDERGROVE"));

  const RunResult result = RunProgram("tov", board.path());

  EXPECT_EQ(0, result.exit_status);
  EXPECT_EQ("tov: user file 'USERS ' was not found and was created empty\n", result.err);
  EXPECT_TRUE(board.Exists("USERS "));
  EXPECT_EQ(".. Input file USERS  not found on 12-20-1989 at 10:15:07\r\n", board.Read("tov.log"));
}

// A character with no code page 437 form ends the run before its entry is
// used: the entries before it stay applied and logged, morvane.dat stays.
TEST(EncodingsTest, MorvaneEndsAtACharacterWithoutACodePage437Form) {
  ScratchDir board;
  board.Write("morvane.prm", "USERS\nNorthwick\n");
  board.Write("USERS", MakeRecord("TOM BAKER", 20, "BRACKWATER") +
                           MakeRecord("ANN SMITH", 20, "ALDERGROVE"));
  const std::string batch = "tom baker,Z\xC3\xBCrich\nann smith,S\xC3\xA3o Paulo\ntom baker,Oslo\n";
  board.Write("morvane.dat", batch);

  const RunResult result = RunProgram("morvane", board.path());

  EXPECT_EQ(1, result.exit_status);
  EXPECT_EQ(
      "morvane: untrapped error 5: Illegal function call (morvane.dat, line 2: '\xC3\xA3' "
      "(U+00E3) in the city has no code page 437 form); see morvane.log\n",
      result.err);
  EXPECT_EQ(Lines({"     TOM BAKER's city changed from BRACKWATER to Z\x81RICH",
                   "Untrapped error number 5 encountered on 12-20-1989 at 10:15:07", " "}),
            board.Read("morvane.log"));
  EXPECT_EQ(MakeRecord("TOM BAKER", 20, "Z\x81RICH") + MakeRecord("ANN SMITH", 20, "ALDERGROVE"),
            board.Read("USERS"));
  EXPECT_EQ(batch, board.Read("morvane.dat"));
}

}  // namespace
}  // namespace bbs::e2e
