#include "tov/parameters.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "tests/fakes/expect_raises.h"
#include "tests/fakes/fake_file_system.h"

namespace bbs::tov {
namespace {

class ParametersTest : public ::testing::Test {
 protected:
  Parameters Read(const std::string& bytes) {
    file_system_.Put("tov.prm", bytes);
    Files files(file_system_);
    OpenParameterFile(files);
    return ReadParameterEntries(files);
  }

  FakeFileSystem file_system_;
};

TEST_F(ParametersTest, WritesTheFortyFiveByteDefaultFile) {
  Files files(file_system_);
  WriteDefaultParameterFile(files);
  EXPECT_EQ("USERS\r\nBULLET7\r\nBBS User's Directory\r\n5\r\n10\r\n",
            file_system_.Contents("tov.prm"));
  EXPECT_EQ(45u, file_system_.Contents("tov.prm").size());
}

TEST_F(ParametersTest, ReadsTheDefaultFile) {
  const Parameters parameters = Read("USERS\r\nBULLET7\r\nBBS User's Directory\r\n5\r\n10\r\n");
  EXPECT_EQ("USERS", parameters.user_file);
  EXPECT_EQ("BULLET7", parameters.bulletin_file);
  EXPECT_EQ("BBS User's Directory", parameters.title);
  EXPECT_EQ(5, parameters.levels.minimum);
  EXPECT_EQ(10, parameters.levels.sysop);
}

TEST_F(ParametersTest, TakesLinesWholeAndNumbersAsFields) {
  struct Case {
    std::string bytes;
    std::string title;
    float minimum;
    float sysop;
  };
  const Case cases[] = {
      {"U\r\nB\r\n  \"Board\", too  \r\n5,10\r\n", "  \"Board\", too  ", 5, 10},
      {"U\r\nB\r\n\r\n5 WORD\r\n99\r\n", "", 5, 0},
      {"U\r\nB\r\nT\r\n\r\n7\r\n8\r\n", "T", 0, 7},
      {"U\r\nB\r\nT\r\nfive\r\n10\r\nignored\r\n", "T", 0, 10},
  };
  for (const Case& c : cases) {
    const Parameters parameters = Read(c.bytes);
    EXPECT_EQ(c.title, parameters.title) << c.bytes;
    EXPECT_EQ(c.minimum, parameters.levels.minimum) << c.bytes;
    EXPECT_EQ(c.sysop, parameters.levels.sysop) << c.bytes;
  }
}

TEST_F(ParametersTest, ThreeLinesEndBeforeTheMinimumLevel) {
  EXPECT_RAISES(ErrorNumber::kInputPastEndOfFile, Read("USERS\r\nBULLET7\r\nTitle\r\n"));
}

TEST_F(ParametersTest, MissingFileIsNotFound) {
  Files files(file_system_);
  EXPECT_RAISES(ErrorNumber::kFileNotFound, OpenParameterFile(files));
}

}  // namespace
}  // namespace bbs::tov
