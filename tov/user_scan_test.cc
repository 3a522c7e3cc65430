#include "tov/user_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace bbs::tov {
namespace {

std::string NameField(std::string name) {
  name.resize(31, ' ');
  return name;
}

TEST(ReorderNameTest, MovesTheFirstWordBehindTheRest) {
  struct Case {
    std::string name;
    std::string listed;
  };
  const Case cases[] = {
      {"FIRST LAST", "LAST, FIRST"},
      {"FIRST MIDDLE LAST", "MIDDLE LAST, FIRST"},
      {"FIRST  LAST", " LAST, FIRST"},
      {"ONLY", ", ONLY"},
      {"Ann lower", "lower, Ann"},
      {std::string(31, 'X'), std::string(31, 'X')},
      {std::string(30, 'X') + " ", ", " + std::string(30, 'X')},
  };
  for (const Case& c : cases) EXPECT_EQ(c.listed, ListedName(NameField(c.name))) << c.name;
}

TEST(ReorderNameTest, ReusesTheGivenStorage) {
  std::string listed = "something longer than any listed name ever is";
  ReorderName(NameField("CAROL ADAMS"), listed);
  EXPECT_EQ("ADAMS, CAROL", listed);
}

TEST(ClassifyTest, TakesTheFirstRuleThatFits) {
  const SecurityLevels levels{5, 10};
  EXPECT_EQ(RecordClass::kLowSecurity, Classify(4, NameField("ANN SMITH"), levels));
  EXPECT_EQ(RecordClass::kActiveUser, Classify(5, NameField("ANN SMITH"), levels));
  EXPECT_EQ(RecordClass::kSysop, Classify(10, NameField("ANN SMITH"), levels));
  EXPECT_EQ(RecordClass::kSysop, Classify(10, NameField("1ST"), levels));
  EXPECT_EQ(RecordClass::kActiveUser, Classify(20, NameField("ann smith"), levels));
  EXPECT_EQ(RecordClass::kActiveUser, Classify(20, NameField("\x8E" "DE"), levels));
  EXPECT_EQ(RecordClass::kNone, Classify(20, NameField("1ST USER"), levels));
  EXPECT_EQ(RecordClass::kNone, Classify(20, NameField(" ANN"), levels));
  EXPECT_EQ(RecordClass::kNone, Classify(20, NameField("@ANN"), levels));
  EXPECT_EQ(RecordClass::kNone, Classify(20, std::string(31, '\0'), levels));
}

TEST(ClassifyTest, MinimumAboveSysopLevelMakesSysopsLowSecurity) {
  EXPECT_EQ(RecordClass::kLowSecurity, Classify(10, NameField("ANN SMITH"), {20, 10}));
}

TEST(CountsAsLowSecurityTest, NeedsRecordBelowCountLetterNameAndLevelAboveMinus32000) {
  struct Case {
    float record_number;
    float record_count;
    std::string name;
    float security;
    bool counted;
  };
  const Case cases[] = {
      {1, 3, "ANN", 1, true},
      {2, 3, "ANN", -31999, true},
      {3, 3, "ANN", 1, false},  // the last record of a whole count
      {2, 2.34375f, "ANN", 1, true},
      {3, 2.34375f, "ANN", 1, false},  // the short record
      {1, 3, "ANN", -32000, false},
      {1, 3, "ANN", -32768, false},
      {1, 3, "@ANN", 1, false},
      {1, 3, " ANN", 1, false},
      {1, 3, "1ANN", 1, false},
      {1, 3, "ann", 1, true},
      {1, 3, "\x80", 1, true},
      {1, 3, std::string(1, '\0'), 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.counted, CountsAsLowSecurity(c.record_number, c.record_count,
                                             NameField(c.name), c.security))
        << c.record_number << " of " << c.record_count << " " << c.name << " " << c.security;
  }
}

TEST(MakeWorkFileSafeTest, ReplacesTheBytesThatWouldBreakTheLine) {
  std::string text = "O\"HARA\rX\nY\x1aZ, ok";
  MakeWorkFileSafe(text);
  EXPECT_EQ("O'HARA X Y Z, ok", text);
}

TEST(MakeWorkFileSafeTest, KeepsEveryOtherByte) {
  std::string text = std::string("\0\t,'\x8E\xFF", 6);
  MakeWorkFileSafe(text);
  EXPECT_EQ(std::string("\0\t,'\x8E\xFF", 6), text);
}

}  // namespace
}  // namespace bbs::tov
