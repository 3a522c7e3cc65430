/*
 * Feeds small text tables to BuildUserFile and compares both halves of its result, the records and
 * the problems, with exact values. The expected records come from BuildUserRecord, so the tests
 * pin the parsing and the conversion to code page 437, not the byte layout of a record. Good
 * tables must give no problems, and bad lines must give their messages word for word in line
 * order.
 */
#include "examples/userfile/user_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/user_record.h"

namespace bbs::userfile {
namespace {

TEST(UserTableTest, BuildsOneRecordPerUserLine) {
  // CR LF and LF line ends are mixed within one table on purpose. The comment line holds
  // characters without a code page 437 form, which must bring no problem.
  const std::string table =
      "\xEF\xBB\xBF# the board\r\n"
      "\r\n"
      "CAROL ADAMS | 20 | ALDERGROVE, KS\r\n"
      "   # an indented comment: ł € are no trouble here\n"
      "\tZoë Müller\t|-32768|  Åre  \n"
      "NOBODY|0|\n"
      "|+32767|\n"
      "heather ingram | 0 | ironbridge, mi";  // no line end
  const BuiltUserFile built = BuildUserFile(table, "board.txt");
  EXPECT_EQ(std::vector<std::string>{}, built.problems);
  // Each accented letter becomes one byte, such as 0x89 for ë. An empty name, an empty city and a
  // plus sign before the level are all accepted.
  EXPECT_EQ(BuildUserRecord("CAROL ADAMS", 20, "ALDERGROVE, KS") +
                BuildUserRecord("Zo\x89 M\x81ller", -32768, "\x8Fre") +
                BuildUserRecord("NOBODY", 0, "") + BuildUserRecord("", 32767, "") +
                BuildUserRecord("heather ingram", 0, "ironbridge, mi"),
            built.records);
}

TEST(UserTableTest, FieldsFillTheirWidthsInCharactersNotBytes) {
  const std::string name(31, 'N');
  std::string city;
  for (int i = 0; i < 24; ++i) city += "é";  // 48 bytes of UTF-8, 24 of code page 437
  const BuiltUserFile built = BuildUserFile(name + "|5|" + city + "\n", "t");
  EXPECT_EQ(std::vector<std::string>{}, built.problems);
  EXPECT_EQ(BuildUserRecord(name, 5, std::string(24, '\x82')), built.records);
}

TEST(UserTableTest, ReportsEveryBadLineByItsNumber) {
  const std::string table =
      "# users\n"
      "LECH WAŁĘSA | 20 | GDAŃSK\n"
      "JOS\xC9 | 20 | LE\xD3N\n"
      "TOO | MANY | FIELDS | HERE\n"
      "NO SECURITY | | TOWN\n"
      "\n"
      "ANN | 32768 | TOWN\n"
      "ANN | -32769 | TOWN\n"
      "ANN | 1.5 | TOWN\n"
      "ANN | ten | TOWN\n"
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ ABCDE | 1 | TOWN\n"
      "ANN | 1 | ABCDEFGHIJKLMNOPQRSTUVWXY\n"
      "ANN SMITH | 20 | SPRINGFIELD\n"
      "ANN | ½ | TOWN\n";
  const BuiltUserFile built = BuildUserFile(table, "board.txt");
  const std::vector<std::string> expected = {
      "board.txt:2: 'Ł' (U+0141) has no code page 437 form",
      "board.txt:3: invalid UTF-8 (byte 0xC9)",
      "board.txt:4: expected name | security | city",
      "board.txt:5: the security level '' is not a whole number from -32768 to 32767",
      "board.txt:7: the security level '32768' is not a whole number from -32768 to 32767",
      "board.txt:8: the security level '-32769' is not a whole number from -32768 to 32767",
      "board.txt:9: the security level '1.5' is not a whole number from -32768 to 32767",
      "board.txt:10: the security level 'ten' is not a whole number from -32768 to 32767",
      "board.txt:11: the name has 32 characters; at most 31 fit",
      "board.txt:12: the city has 25 characters; at most 24 fit",
      "board.txt:14: the security level '½' is not a whole number from -32768 to 32767",
  };
  EXPECT_EQ(expected, built.problems);
}

TEST(UserTableTest, AnEmptyTableBuildsAnEmptyUserFile) {
  const BuiltUserFile built = BuildUserFile("# nobody yet\n\n", "t");
  EXPECT_TRUE(built.problems.empty());
  EXPECT_EQ("", built.records);
}

}  // namespace
}  // namespace bbs::userfile
