/*
 * Checks the byte layout of user records, both built fresh and written over an existing record.
 * The expected strings are spelled out piece by piece, and a visible filler shows any byte touched
 * outside the three fields.
 */
#include "common/user_record.h"

#include <gtest/gtest.h>

#include <string>

namespace bbs {
namespace {

TEST(BuildUserRecordTest, LaysTheThreeFieldsOverTheFiller) {
  const std::string expected = "ANN SMITH" + std::string(22, ' ') +  // name, bytes 1-31
                               std::string(15, '#') +                // board data
                               "\xFE\xFF" +                          // -2, low byte first
                               std::string(14, '#') +                // board data
                               "TOWN" + std::string(20, ' ') +       // city, bytes 63-86
                               std::string(42, '#');                 // tail
  EXPECT_EQ(expected, BuildUserRecord("ANN SMITH", -2, "TOWN", '#'));
  // 20 is 0x14 in the low byte; its zero high byte is the first of the 15 zeros after it, the
  // other 14 being board data.
  EXPECT_EQ(std::string(31, ' ') + std::string(15, '\0') + "\x14" + std::string(15, '\0') +
                std::string(24, ' ') + std::string(42, '\0'),
            BuildUserRecord("", 20, ""));
}

TEST(BuildUserRecordTest, CutsLongFieldsAtTheirWidths) {
  const std::string record =
      BuildUserRecord(std::string(40, 'N'), 0x1234, std::string(30, 'C'), '.');
  EXPECT_EQ(user_record::kLength, record.size());
  EXPECT_EQ(std::string(31, 'N'), record.substr(0, 31));
  EXPECT_EQ("\x34\x12", record.substr(46, 2));
  EXPECT_EQ(std::string(24, 'C'), record.substr(62, 24));
  EXPECT_EQ(std::string(42, '.'), record.substr(86));
}

TEST(PutUserFieldsTest, KeepsTheBoardsOwnBytes) {
  std::string record(user_record::kLength, 'x');
  PutUserFields(record, "BOB", 7, "PARIS");
  EXPECT_EQ(BuildUserRecord("BOB", 7, "PARIS", 'x'), record);
  // Both values are shorter than those before them, so the last letters of BOB and PARIS must be
  // blanked, not left behind.
  PutUserFields(record, "AL", 8, "ROME");
  EXPECT_EQ(BuildUserRecord("AL", 8, "ROME", 'x'), record);
}

}  // namespace
}  // namespace bbs
