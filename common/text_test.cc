#include "common/text.h"

#include <gtest/gtest.h>

namespace bbs {
namespace {

using namespace std::string_literals;

TEST(RightTrimTest, RemovesOnlyTrailingBlanks) {
  EXPECT_EQ("A \t", RightTrim("A \t "));
  EXPECT_EQ("A\0"s, RightTrim("A\0  "s));
  EXPECT_EQ("  A", RightTrim("  A  "));
  EXPECT_EQ("", RightTrim("   "));
}

// Every place of the last byte kept within a field of 31 bytes, and texts
// of whole eight-byte spans: each length of the padding is trimmed alike.
TEST(RightTrimTest, TrimsPaddingOfEveryLength) {
  for (std::size_t kept = 0; kept <= 31; ++kept) {
    for (char last : {'A', '\0', '\xA0', '\t'}) {
      std::string text = std::string(kept, 'x') + std::string(31 - kept, ' ');
      if (kept > 0) text[kept - 1] = last;
      EXPECT_EQ(text.substr(0, kept), RightTrim(text)) << kept;
    }
  }
  EXPECT_EQ("", RightTrim(std::string(16, ' ')));
  EXPECT_EQ("A" + std::string(7, ' ') + "B",
            RightTrim("A" + std::string(7, ' ') + "B" + std::string(15, ' ')));
}

TEST(UpperCaseTest, ChangesOnlyAToZ) {
  std::string text = "Smith, ann {}@`\x81\xA4";
  MakeUpperCase(text);
  EXPECT_EQ("SMITH, ANN {}@`\x81\xA4", text);
}

TEST(TwoByteIntegerTest, IsLowByteFirstAndSigned) {
  EXPECT_EQ(-1, TwoByteInteger("\xFF\xFF"));
  EXPECT_EQ(10, TwoByteInteger("\x0A\0"s));
  EXPECT_EQ(-32768, TwoByteInteger("\0\x80"s));
  EXPECT_EQ(0x1234, TwoByteInteger("\x34\x12 rest"));
}

}  // namespace
}  // namespace bbs
