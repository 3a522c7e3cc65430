/*
 * Checks the number rules against tables of inputs and exact results: rendering first, then
 * reading text, then narrowing to a single or an integer. The rows gather at the edges, where a
 * digit, a half or a range limit changes the outcome. Refused values are checked by the error
 * number they raise. No test leaves state for another, so they run in any order.
 */
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "common/error.h"
#include "tests/fakes/expect_raises.h"

namespace bbs {
namespace {

TEST(NumberTextTest, RendersTheRuleTable) {
  struct Case {
    float value;
    const char* text;
  };
  // The last rows straddle the choice of form. .0000001 is one digit seven places down, the
  // furthest the fixed form reaches; .00000015 needs an eighth place, so it turns to the exponent
  // form. 1E+07 does so because eight digits would stand before the point.
  const Case cases[] = {
      {0, " 0 "},
      {7, " 7 "},
      {123, " 123 "},
      {-5, "-5 "},
      {7.8125f, " 7.8125 "},
      {2.5f, " 2.5 "},
      {0.5f, " .5 "},
      {-0.25f, "-.25 "},
      {1200, " 1200 "},
      {1000000, " 1000000 "},
      {12345678, " 1.234568E+07 "},
      {10000000, " 1E+07 "},
      {0.0000001f, " .0000001 "},
      {0.00000015f, " 1.5E-07 "},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, NumberText(c.value)) << c.value;
}

// Whole numbers of up to 7 digits are their plain digits; from 10^7 on the
// exponent form takes over.
TEST(NumberTextTest, WholeNumbersUpToSevenDigitsArePlainDigits) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {1, " 1 "},
      {10, " 10 "},
      {9999999, " 9999999 "},
      {-9999999, "-9999999 "},
      {1e7f, " 1E+07 "},
      {16777216, " 1.677722E+07 "},
      {-1e7f, "-1E+07 "},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, NumberText(c.value)) << c.value;
}

TEST(NumberTextTest, RendersIntegersAtTheLimits) {
  // The type is spelled out because a bare int would fit the integer and the single overload
  // equally well and not compile.
  EXPECT_EQ("-32768 ", NumberText(std::int16_t{-32768}));
  EXPECT_EQ(" 32767 ", NumberText(std::int16_t{32767}));
  EXPECT_EQ(" 0 ", NumberText(std::int16_t{0}));
}

// The eighth digit of the float's exact expansion decides, a 5 rounding up:
// neither the binary half-even rounding nor the decimal literal give these.
TEST(NumberTextTest, RoundsHalfUpOnTheExactExpansion) {
  // The exact digits are 12345685, so the eighth is a 5 and the seventh goes up from 8 to 9;
  // half-even would have kept the 8.
  EXPECT_EQ(" 1234569 ", NumberText(1234568.5f));
  EXPECT_EQ("-1234571 ", NumberText(-1234570.5f));
  EXPECT_EQ(" 1 ", NumberText(1.0000005f));  // exactly 1.000000476...
  EXPECT_EQ(" 2000000 ", NumberText(1999999.5f));
  EXPECT_EQ(" 1.677722E+07 ", NumberText(16777215.0f));
}

// These floats lie just below a power of ten (0.01f is 0.0099999997...), so the
// rounding carries into a new leading digit.
TEST(NumberTextTest, RoundingCarriesIntoAnotherDigit) {
  EXPECT_EQ(" .01 ", NumberText(0.01f));
  EXPECT_EQ(" .00001 ", NumberText(1e-5f));
  // The carry gives the single digit 1 eight places down, one too many for the fixed form.
  EXPECT_EQ(" 1E-08 ", NumberText(1e-8f));
}

TEST(NumberTextTest, RendersTheEndsOfTheSingleRange) {
  EXPECT_EQ(" 3.402823E+38 ", NumberText(std::numeric_limits<float>::max()));
  // The smallest single is rendered from a double, where it is an ordinary value with all its
  // digits.
  EXPECT_EQ(" 1.401298E-45 ", NumberText(std::numeric_limits<float>::denorm_min()));
  EXPECT_EQ(" 0 ", NumberText(-0.0f));
}

TEST(BareNumberTextTest, DropsTheSignBlankAndTheTrailingBlank) {
  EXPECT_EQ("7", BareNumberText(7));
  EXPECT_EQ("-5", BareNumberText(-5));
  EXPECT_EQ(".5", BareNumberText(0.5f));
  EXPECT_EQ("1.234568E+07", BareNumberText(12345678));
}

// Leaves digits in the stack below its caller, where the rendering's own
// buffers then lie.
[[gnu::noinline]] void LeaveDigitsOnTheStack() {
  // Volatile, or the writes could be dropped as having no effect.
  volatile char digits[4096];
  for (std::size_t i = 0; i < sizeof digits; ++i) digits[i] = '7';
}

// The exponent of the exact expansion is read from the expansion alone, not
// from whatever follows it in memory.
TEST(NumberTextTest, TheExponentIsReadFromTheExpansionAlone) {
  // The values have fractions because whole ones below 10^7 never reach the exact expansion.
  // Reading a stray 7 after "e+00" would turn 2.5 into 2.5E+07.
  for (const auto& [value, text] :
       {std::pair{2.5f, "2.5"}, {0.125f, ".125"}, {1234.5f, "1234.5"}}) {
    // Repeated for each value, since the rendering before it has overwritten part of the stack.
    LeaveDigitsOnTheStack();
    EXPECT_EQ(text, BareNumberText(value));
  }
}

TEST(CounterTextTest, RightAlignsInFourPlacesOrWritesPercentAndTheText) {
  struct Case {
    float value;
    const char* text;
  };
  // The value is rounded before its length is judged, so 9999.5 becomes 10000 and gets the "%".
  // Halves go away from zero here (2.5 gives 3), unlike RoundToInteger, and a minus sign takes up
  // one of the four places. The rows around 1e15 cover both ways of making the digits.
  const Case cases[] = {
      {7, "   7"},
      {57, "  57"},
      {1234, "1234"},
      {-5, "  -5"},
      {0, "   0"},
      {-0.4f, "   0"},
      {2.5f, "   3"},
      {-2.5f, "  -3"},
      {9999, "9999"},
      {9999.5f, "%10000"},
      {10000, "%10000"},
      {12345, "%12345"},
      {-12345678, "%-12345678"},
      {123456789.0f, "%123456792"},
      {999999986991104.0f, "%999999986991104"},
      {1e16f, "%10000000272564224"},
      {-1e16f, "%-10000000272564224"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, CounterText(c.value)) << c.value;
}

TEST(NumericValueTest, ReadsTheNumberATextBeginsWith) {
  struct Case {
    const char* text;
    double value;
  };
  // Blanks vanish before reading, so "1 E 2" is 100. An exponent letter without digits counts as
  // exponent 0, and "&178" stops at the 8, leaving octal 17. In "-&H10" the "&" is not first, so
  // the decimal rule finds no digits and gives 0.
  const Case cases[] = {
      {"", 0},       {"7", 7},        {"  3 ", 3},       {" 1 2", 12},      {"\t4\r\n", 4},
      {"3.0", 3},    {"-2.5", -2.5},  {"+4", 4},         {"-.5", -0.5},     {"5.", 5},
      {"12AB", 12},  {"MON", 0},      {"-", 0},          {".", 0},          {"1.5.3", 1.5},
      {"1,5", 1},    {"1.5E3", 1500}, {"1.5d-2", 0.015}, {"2e+2", 200},     {"1 E 2", 100},
      {"1E", 1},     {"1E+", 1},      {"1EX3", 1},       {"0.1", 0.1},      {"1E-400", 0},
      {"&HFF", 255}, {"&hff", 255},   {"&H", 0},         {"&HFFFF", 65535}, {"&O17", 15},
      {"&17", 15},   {"&178", 15},    {"&8", 0},         {"&", 0},          {"-&H10", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, NumericValue(c.text)) << '"' << c.text << '"';
}

TEST(NumericValueTest, BeyondTheDoubleRangeRaisesOverflow) {
  EXPECT_RAISES(ErrorNumber::kOverflow, NumericValue("1E400"));
  EXPECT_RAISES(ErrorNumber::kOverflow, NumericValue("-2D309"));
  // The leading zeros count: this is 1E309, still too big.
  EXPECT_RAISES(ErrorNumber::kOverflow, NumericValue("0.01E311"));
  // The exponent is held at 100000 while its digits are read, so a long one cannot overflow the
  // int; below, the same limit gives 0.
  EXPECT_RAISES(ErrorNumber::kOverflow, NumericValue("1E99999999999"));
  EXPECT_EQ(0, NumericValue("1E-99999999999"));
}

// A level of tov.prm that is not a plain number is read all the same, with
// a warning.
TEST(IsPlainNumberTest, TellsANumberAloneFromOtherText) {
  const std::string_view plain[] = {"5",   "10",   "-5",    "+5",   "2.5",  "5.",   ".5",
                                    "1E3", "1d-2", "\t5\r", "&HFF", "&hff", "&O17", "&17"};
  for (std::string_view text : plain) EXPECT_TRUE(IsPlainNumber(text)) << '"' << text << '"';
  // Stricter than NumericValue: "5\t0" reads as 50 there, but an inner tab is refused here, as is
  // an exponent letter without digits.
  const std::string_view other[] = {"",     "\t",    "five", "5abc", "0x10", "1E",   ".",  "-",
                                    "5\t0", "1.2.3", "&H",   "&HG",  "&8",   "-&H5", "5-", "E5"};
  for (std::string_view text : other) EXPECT_FALSE(IsPlainNumber(text)) << '"' << text << '"';
}

TEST(ToSingleTest, RoundsToTheNearestSingle) {
  EXPECT_EQ(0.1f, ToSingle(0.1));
  // 16777217 lies halfway between two singles and goes to the even one.
  EXPECT_EQ(16777216.0f, ToSingle(16777217.0));
  // Slightly above the largest single, yet nearest to it, so nothing is raised.
  EXPECT_EQ(std::numeric_limits<float>::max(), ToSingle(3.4028235e38));
}

TEST(ToSingleTest, BeyondTheSingleRangeRaisesOverflow) {
  EXPECT_RAISES(ErrorNumber::kOverflow, ToSingle(1e39));
  EXPECT_RAISES(ErrorNumber::kOverflow, ToSingle(-1e39));
}

TEST(RoundToIntegerTest, GoesToTheNearestAHalfToTheEvenNeighbour) {
  struct Case {
    double value;
    int rounded;
  };
  // The range is checked after rounding: -32768.5 goes to the even -32768 and is accepted.
  const Case cases[] = {
      {2.5, 2}, {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0},         {2.4, 2},
      {2.6, 3}, {-2.6, -3}, {7, 7},     {-0.4, 0},  {32767.4, 32767}, {-32768.5, -32768},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rounded, RoundToInteger(c.value)) << c.value;
}

TEST(RoundToIntegerTest, OutsideTheIntegerRangeRaisesOverflow) {
  // Here the even neighbour is 32768, one past the limit.
  EXPECT_RAISES(ErrorNumber::kOverflow, RoundToInteger(32767.5));
  EXPECT_RAISES(ErrorNumber::kOverflow, RoundToInteger(-32768.6));
  EXPECT_RAISES(ErrorNumber::kOverflow, RoundToInteger(1e10));
  // A NaN fails both range comparisons, and the check is written so that this raises too.
  EXPECT_RAISES(ErrorNumber::kOverflow, RoundToInteger(std::nan("")));
}

TEST(IntegerPartTest, IsTheFloor) {
  EXPECT_EQ(2, IntegerPart(2.7));
  // Cutting off the fraction would give 0.
  EXPECT_EQ(-1, IntegerPart(-0.5));
  EXPECT_EQ(7, IntegerPart(7));
  EXPECT_EQ(-3, IntegerPart(-3));
}

}  // namespace
}  // namespace bbs
