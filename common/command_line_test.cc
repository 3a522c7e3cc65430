/*
 * Checks how CommandLineText joins, cuts, trims and upper-cases the arguments of a program.
 */
#include "common/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bbs {
namespace {

// Puts a program name first, because CommandLineText skips argv[0].
std::string TextOf(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "tov");
  return CommandLineText(static_cast<int>(arguments.size()), arguments.data());
}

TEST(CommandLineTextTest, NoArgumentGivesEmptyText) { EXPECT_EQ("", TextOf({})); }

TEST(CommandLineTextTest, DropsLeadingBlanksKeepsTrailingOnes) {
  EXPECT_EQ("3  ", TextOf({"  3  "}));
  EXPECT_EQ("", TextOf({"   "}));
}

TEST(CommandLineTextTest, UpperCasesLetters) {
  EXPECT_EQ("WED", TextOf({"wed"}));
  EXPECT_EQ("A-Z \x84", TextOf({"a-z \x84"}));
}

TEST(CommandLineTextTest, JoinsArgumentsWithSingleBlanks) {
  EXPECT_EQ("4 X", TextOf({"4", "x"}));
  // The empty first argument still brings a separating blank, which is then removed as a leading
  // one.
  EXPECT_EQ("B", TextOf({"", "b"}));
}

// 100 letters, a blank and 26 letters make 127. The cut comes before leading blanks are removed,
// so the x after 127 blanks is lost.
TEST(CommandLineTextTest, KeepsAtMost127Bytes) {
  std::string first(100, 'a');
  std::string second(40, 'b');
  std::string text = TextOf({first.c_str(), second.c_str()});
  EXPECT_EQ(std::string(100, 'A') + " " + std::string(26, 'B'), text);
  std::string blanks_first = std::string(127, ' ') + "x";
  EXPECT_EQ("", TextOf({blanks_first.c_str()}));
}

}  // namespace
}  // namespace bbs
