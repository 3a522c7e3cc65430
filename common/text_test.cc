#include "common/text.h"

#include <gtest/gtest.h>

#include "common/error.h"
#include "tests/fakes/expect_raises.h"

namespace bbs {
namespace {

using namespace std::string_literals;

TEST(TextPartsTest, LeftAndRightClampToTheText) {
  EXPECT_EQ("", Left("ABC", 0));
  EXPECT_EQ("AB", Left("ABC", 2));
  EXPECT_EQ("ABC", Left("ABC", 9));
  EXPECT_EQ("", Right("ABC", 0));
  EXPECT_EQ("BC", Right("ABC", 2));
  EXPECT_EQ("ABC", Right("ABC", 9));
}

TEST(TextPartsTest, MiddleCountsFromOneAndStopsAtTheEnd) {
  EXPECT_EQ("BC", Middle("ABCD", 2, 2));
  EXPECT_EQ("CD", Middle("ABCD", 3, 9));
  EXPECT_EQ("D", Middle("ABCD", 4, 1));
  EXPECT_EQ("", Middle("ABCD", 5, 1));
  EXPECT_EQ("", Middle("ABCD", 2, 0));
}

TEST(TextPartsTest, ArgumentsOutOfRangeRaiseIllegalFunctionCall) {
  EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, Left("ABC", -1));
  EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, Right("ABC", -1));
  EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, Middle("ABC", 0, 1));
  EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, Middle("ABC", 1, -1));
  EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, RepeatedCharacter(-1, 'x'));
  EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, FirstCharacterCode(""));
  EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, TwoByteInteger("A"));
}

TEST(RepeatedCharacterTest, MakesNCopies) {
  EXPECT_EQ("", RepeatedCharacter(0, ':'));
  EXPECT_EQ(":::", RepeatedCharacter(3, ':'));
}

TEST(ConcatenateTest, JoinsUpToTheLongestText) {
  EXPECT_EQ("AB", Concatenate("A", "B"));
  std::string longest = Concatenate(std::string(kMaxTextLength - 1, 'a'), "b");
  EXPECT_EQ(kMaxTextLength, longest.size());
  EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, Concatenate(longest, "c"));
}

TEST(CompareTextTest, ComparesUnsignedBytesThenLength) {
  EXPECT_EQ(0, CompareText("ABC", "ABC"));
  EXPECT_LT(CompareText("ABC", "ABD"), 0);
  EXPECT_GT(CompareText("a", "Z"), 0);
  EXPECT_LT(CompareText("AB", "ABC"), 0);
  EXPECT_GT(CompareText("AB", "A"), 0);
  EXPECT_GT(CompareText("\x80", "A"), 0);
  EXPECT_LT(CompareText("", "\0"s), 0);
}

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
  EXPECT_EQ("SMITH, ANN {}@`", UpperCase("Smith, ann {}@`"));
  EXPECT_EQ("\x81\xA4", UpperCase("\x81\xA4"));
}

TEST(TwoByteIntegerTest, IsLowByteFirstAndSigned) {
  EXPECT_EQ(-1, TwoByteInteger("\xFF\xFF"));
  EXPECT_EQ(10, TwoByteInteger("\x0A\0"s));
  EXPECT_EQ(-32768, TwoByteInteger("\0\x80"s));
  EXPECT_EQ(0x1234, TwoByteInteger("\x34\x12 rest"));
}

TEST(FirstCharacterCodeTest, IsTheUnsignedFirstByte) {
  EXPECT_EQ(65, FirstCharacterCode("AB"));
  EXPECT_EQ(255, FirstCharacterCode("\xFF"));
}

}  // namespace
}  // namespace bbs
