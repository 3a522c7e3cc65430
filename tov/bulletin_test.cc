/*
 * Pins the bulletin's layout down to its bytes. The helpers that centre a title, cut a cell and
 * pair entries into rows are checked by themselves with small numbers. WriteBulletin then writes
 * whole bulletins into a fake file system, and their text is compared with text built from the
 * constants and from Expected. The stamp is handed in as a function, so a fixed one keeps the text
 * repeatable and a raising one makes composing fail.
 */
#include "tov/bulletin.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "common/files.h"
#include "fuzz/bulletin_model.h"
#include "tests/fakes/expect_raises.h"
#include "tests/fakes/fake_file_system.h"

namespace bbs::tov {
namespace {

// Border and divider are 79 columns wide, the divider's colons standing in columns 1, 40 and 79;
// the expected rows below depend on these places.
const std::string kBorder(79, ':');
const std::string kDivider = ":" + std::string(38, ' ') + ":" + std::string(38, ' ') + ":";
constexpr const char* kStamp = "Current as of Wednesday, December 20, 1989 at 10:15";
// The stamp has 51 characters, so it begins at CentringColumn(51) = 14: the colon, 12 blanks, the
// stamp in columns 14 to 64, then 14 blanks up to the colon in column 79.
const std::string kStampLine = ":            " + std::string(kStamp) + "              :";

TEST(CentringColumnTest, HalvesTheRoomLeftWithHalvesToEven) {
  // The column is (80 - length) / 2, a half going to the even neighbour: 19 gives 30.5 and so 30,
  // 21 gives 29.5 and so 30 too. Nothing clamps the result: 256 gives -88.
  const std::pair<std::size_t, int> cases[] = {
      {0, 40},  {1, 40},  {19, 30}, {20, 30}, {21, 30}, {23, 28}, {25, 28},
      {43, 18}, {45, 18}, {46, 17}, {47, 16}, {49, 16}, {50, 15}, {51, 14},
      {52, 14}, {77, 2},  {78, 1},  {79, 0},  {80, 0},  {81, 0},  {256, -88}};
  for (const auto& [length, column] : cases) EXPECT_EQ(column, CentringColumn(length)) << length;
}

// The fuzz target checks title lines against a model of its own: a change of
// the rule that leaves the model behind fails here.
TEST(CentringColumnTest, FuzzModelCentresAsTheProgram) {
  // Stops at 80, the last length whose room is not negative, so the cast to an unsigned type loses
  // nothing.
  for (std::size_t length = 0; length <= 80; ++length) {
    EXPECT_EQ(static_cast<std::size_t>(CentringColumn(length)), fuzz::CentringColumn(length))
        << length;
  }
}

// The cell appended to a text before it: only the cell is cut.
std::string CellText(std::string_view name, std::string_view city) {
  std::string cell = ": ";
  AppendCellText(cell, name, city);
  EXPECT_EQ(": ", cell.substr(0, 2));
  return cell.substr(2);
}

// The limit covers the joined text, not each part: 25 characters of name and 3 of dash leave 9 for
// the city, EASTMEREF. The city's trailing blanks count too, so 12 + 3 + 24 = 39 is cut to 37.
TEST(CellTextTest, CutsNameDashCityAt37) {
  EXPECT_EQ("ADAMS, CAROL - ALDERGROVE, KS", CellText("ADAMS, CAROL", "ALDERGROVE, KS"));
  EXPECT_EQ("EVANS-WHITCOMBE, MARGARET - EASTMEREF",
            CellText("EVANS-WHITCOMBE, MARGARET", "EASTMEREFORD, MN        "));
  EXPECT_EQ(37u, CellText("ADAMS, CAROL", "ALDERGROVE, KS          ").size());
  EXPECT_EQ("A - ", CellText("A", ""));
}

// Rows and entries count from 1, and 0 means that the right cell has no entry. Five entries make 3
// rows: row 1 pairs 1 with 1 + 3 = 4, row 2 pairs 2 with 5, and row 3 would need entry 6, so it
// gets 0.
TEST(BodyRowsTest, PairRowRWithRowRPlusHalfRoundedUp) {
  EXPECT_EQ(0, BodyRowCount(0));
  EXPECT_EQ(1, BodyRowCount(1));
  EXPECT_EQ(0, RightEntry(1, 1));
  EXPECT_EQ(1, BodyRowCount(2));
  EXPECT_EQ(2, RightEntry(1, 2));
  EXPECT_EQ(3, BodyRowCount(5));
  EXPECT_EQ(4, RightEntry(1, 5));
  EXPECT_EQ(5, RightEntry(2, 5));
  EXPECT_EQ(0, RightEntry(3, 5));
  EXPECT_EQ(3, BodyRowCount(6));
  EXPECT_EQ(4, RightEntry(1, 6));
  EXPECT_EQ(5, RightEntry(2, 6));
  EXPECT_EQ(6, RightEntry(3, 6));
}

class WriteBulletinTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& title, const UserList& list) {
    Files files(file_system_);
    WriteBulletin(files, "BULLET7", title, list, [] { return std::string(kStamp); });
    return file_system_.Contents("BULLET7");
  }

  // The bulletin's text for the title's lines and no entries.
  static std::string Expected(const std::string& title_lines) {
    return " \r\n" + kBorder + "\r\n" + title_lines + "\r\n" + kStampLine + "\r\n" + kBorder +
           "\r\n" + kDivider + "\r\n" + kDivider + "\r\n" + kBorder + "\r\n";
  }

  FakeFileSystem file_system_;
};

// A title of 77 fills columns 2 to 78. At 78 the column is 1, already taken by the colon, so the
// title gets a line of its own; at 79 the closing colon has no room there either and follows on a
// third line after 78 blanks. For 300, the counter's 44 and 34 blanks make 78, so the colon stays
// on the title's line.
TEST_F(WriteBulletinTest, PlacesTitlesByLength) {
  const std::string blanks78(78, ' ');
  const std::string t77(77, 'T'), t78(78, 'T'), t79(79, 'T'), t255(255, 'T');
  const std::string t300(300, 'T'), t500(500, 'T');
  EXPECT_EQ(Expected(":" + std::string(77, ' ') + ":"), Write("", {}));
  EXPECT_EQ(Expected(":" + t77 + ":"), Write(t77, {}));
  EXPECT_EQ(Expected(":\r\n" + t78 + ":"), Write(t78, {}));
  EXPECT_EQ(Expected(":\r\n" + t79 + "\r\n" + blanks78 + ":"), Write(t79, {}));
  EXPECT_EQ(Expected(":\r\n" + t255 + "\r\n" + blanks78 + ":"), Write(t255, {}));
  // The column counter counts modulo 256: 300 leaves it at 44, 500 at 244.
  EXPECT_EQ(Expected(":\r\n" + t300 + std::string(34, ' ') + ":"), Write(t300, {}));
  EXPECT_EQ(Expected(":\r\n" + t500 + "\r\n" + blanks78 + ":"), Write(t500, {}));
}

TEST_F(WriteBulletinTest, WithoutEntriesHasEightLines) {
  EXPECT_EQ(
      Expected(":                            BBS User's Directory                             :"),
      Write("BBS User's Directory", {}));
}

TEST_F(WriteBulletinTest, FillsTheLeftColumnFirst) {
  UserList list;
  // F's city is too long for its cell: "F, X - " takes 7 of the 37 characters, so 30 of the 40
  // remain.
  for (char letter : std::string("ABCDEF")) {
    list.Add(std::string(1, letter) + ", X", letter == 'F' ? std::string(40, 'C') : "TOWN");
  }
  const std::string text = Write("T", list);
  const std::string body =
      kDivider + "\r\n" +
      ": A, X - TOWN                          : D, X - TOWN                          :\r\n"
      ": B, X - TOWN                          : E, X - TOWN                          :\r\n"
      ": C, X - TOWN                          : F, X - " +
      std::string(30, 'C') + ":\r\n" + kDivider + "\r\n" + kBorder + "\r\n";
  // Guards the subtraction below, which would wrap round if the text were shorter than the
  // expected end.
  ASSERT_GE(text.size(), body.size());
  EXPECT_EQ(body, text.substr(text.size() - body.size()));
}

TEST_F(WriteBulletinTest, LeavesTheLastRightCellBlankForAnOddCount) {
  UserList list{{"ADAMS, CAROL", "ALDERGROVE, KS          "}};
  const std::string text = Write("T", list);
  const std::string row =
      ": ADAMS, CAROL - ALDERGROVE, KS        :                                      :\r\n";
  EXPECT_NE(std::string::npos, text.find(kDivider + "\r\n" + row + kDivider));
}

TEST_F(WriteBulletinTest, ReplacesAnEarlierBulletin) {
  // The new bulletin has 570 bytes, so a tail left over from the 5000 old ones would show.
  file_system_.Put("BULLET7", std::string(5000, 'x'));
  EXPECT_EQ(Expected(":" + std::string(36, ' ') + "ABC" + std::string(38, ' ') + ":"),
            Write("ABC", {}));
}

// Bytes that take no column (a tab, controls, a carriage return, which sets
// the counter back to 0) move the colons after them, as the column-tab rule
// places them.
TEST_F(WriteBulletinTest, CellsWithBytesOfNoColumnMoveTheColonsAfterThem) {
  // A hexadecimal escape takes every hex digit that follows it: \x02C is the one byte 0x2C, a
  // comma, hence WITH,ONTROLS below, while the split literal keeps DE out of \x8E.
  const UserList list{{"ADAMS, CAROL", "ALDERGROVE, KS          "},
                      {"TAB\tBED, X", "CITY\x01WITH\x02CONTROLS"},
                      {"RETURN\rINSIDE, Y", "A\rB"},
                      {std::string(40, 'L'), std::string(30, 'C')},
                      {"", ""},
                      {"\x8E"
                       "DE, Z",
                       "\xFF\x1b[0m"}};
  const std::string text = Write("T", list);
  // In row 2 the left cell has 32 bytes but takes 30 columns, its leading colon included, so 9
  // blanks lead to the colon in column 40. In row 3 only the B after the last carriage return
  // counts: 1 + 38 blanks make 39.
  const std::string body =
      kDivider + "\r\n" + ": ADAMS, CAROL - ALDERGROVE, KS        : " + std::string(37, 'L') +
      ":\r\n" + ": TAB\tBED, X - CITY\x01WITH,ONTROLS         :  -" + std::string(35, ' ') +
      ":\r\n" + ": RETURN\rINSIDE, Y - A\rB" + std::string(38, ' ') +
      ": \x8E"
      "DE, Z - \xFF\x1b[0m" +
      std::string(24, ' ') + ":\r\n" + kDivider + "\r\n" + kBorder + "\r\n";
  ASSERT_GE(text.size(), body.size());
  EXPECT_EQ(body, text.substr(text.size() - body.size()));
}

// The disk fills half way through the new text, or the text cannot be
// composed (the stamp fails): the earlier bulletin stays, or none is left,
// also after the error trap closes every file.
TEST_F(WriteBulletinTest, FailureLeavesTheEarlierBulletinOrNone) {
  const std::string earlier = "the earlier bulletin\r\n";
  constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();
  const std::function<std::string()> good_stamp = [] { return std::string(kStamp); };
  const std::function<std::string()> failing_stamp = []() -> std::string {
    Raise(ErrorNumber::kIllegalFunctionCall);
  };
  struct Case {
    const char* what;
    bool earlier_exists;
    std::uint64_t size_limit;
    const std::function<std::string()>& stamp;
    ErrorNumber expected;
  };
  // The whole text for the title T takes 3 + 7 * 81 = 570 bytes, so a limit of 300 falls inside
  // it.
  const Case cases[] = {
      {"disk full, earlier bulletin", true, 300, good_stamp, ErrorNumber::kDiskFull},
      {"disk full, none", false, 300, good_stamp, ErrorNumber::kDiskFull},
      {"stamp fails, earlier bulletin", true, kNoLimit, failing_stamp,
       ErrorNumber::kIllegalFunctionCall},
      {"stamp fails, none", false, kNoLimit, failing_stamp, ErrorNumber::kIllegalFunctionCall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFileSystem file_system;
    if (c.earlier_exists) file_system.Put("BULLET7", earlier);
    file_system.LimitFileSize(c.size_limit);
    Files files(file_system);
    EXPECT_RAISES(c.expected, WriteBulletin(files, "BULLET7", "T", {}, c.stamp));
    files.CloseAll();
    EXPECT_EQ(c.earlier_exists, file_system.Exists("BULLET7"));
    // A missing file is expected to read as empty, so it is the check of Exists that tells it from
    // an empty bulletin.
    EXPECT_EQ(c.earlier_exists ? earlier : "", file_system.Contents("BULLET7"));
  }
}

}  // namespace
}  // namespace bbs::tov
