#include "morvane/session.h"

#include <gtest/gtest.h>

#include <string>

namespace bbs::morvane {
namespace {

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

TEST(NormalisedNameTest, PadsToThirtyOneAndUpperCasesOnlyAsciiLetters) {
  struct Case {
    std::string read;
    std::string searched;
  };
  const Case cases[] = {
      {"john Sample", "JOHN SAMPLE" + Blanks(20)},
      {"", Blanks(31)},
      {"abcdefghijklmnopqrstuvwxyzabcde", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE"},
      // Not cut: a 32-character name can never equal a 31-byte name field.
      {"abcdefghijklmnopqrstuvwxyzabcdef", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF"},
      {"\x81mile o'neil-2", "\x81MILE O'NEIL-2" + Blanks(17)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.searched, NormalisedName(c.read)) << c.read;
}

TEST(NormalisedCityTest, StarStandsForTheDefaultCity) {
  struct Case {
    std::string read;
    std::string stored;
  };
  const Case cases[] = {
      {"Greenvale", "GREENVALE" + Blanks(15)},
      {"*", "  NORTH WICK" + Blanks(12)},
      // Only the exact text "*" (as a quoted field may keep blanks around it).
      {"* ", "* " + Blanks(22)},
      {"**", "**" + Blanks(22)},
      {"a city name that is far too long", "A CITY NAME THAT IS FAR TOO LONG"},
      {"", Blanks(24)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.stored, NormalisedCity(c.read, "  North wick")) << c.read;
}

TEST(NormalisedCityTest, LongDefaultCityStaysWhole) {
  EXPECT_EQ("ABCDEFGHIJKLMNOPQRSTUVWXYZ", NormalisedCity("*", "abcdefghijklmnopqrstuvwxyz"));
}

}  // namespace
}  // namespace bbs::morvane
