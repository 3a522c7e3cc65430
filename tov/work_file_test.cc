/*
 * Checks the steps that take a name and a city into the quoted work file and back: turning the
 * name round, replacing the bytes that would break a line, writing the line and reading entries
 * from it. Three of the tests walk a table of inputs and expected results, and the safe-text test
 * uses two literals. The reader is fed hand-written bytes, not the writer's output, so it also
 * meets lines the writer would not make, such as ones with a line end inside the quotes.
 */
#include "tov/work_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/user_record.h"
#include "tests/fakes/expect_raises.h"

namespace bbs::tov {
namespace {

using namespace std::string_literals;

// Gives a name the full length of its record field, blank-filled on the right. A longer name would
// be cut by the resize, so a case must fit the field to test what it shows.
std::string PaddedName(std::string name) {
  name.resize(user_record::kName.width, ' ');
  return name;
}

TEST(ReorderNameTest, MovesTheFirstWordBehindTheRest) {
  struct Case {
    std::string name;
    std::string listed;
  };
  // The split is at the first blank, so a second blank stays in front of the last name. A single
  // word still gets the comma, because the padding supplies a blank; 31 X's fill the field, leave
  // no blank and come back unchanged.
  const Case cases[] = {
      {"FIRST LAST", "LAST, FIRST"},
      {"FIRST MIDDLE LAST", "MIDDLE LAST, FIRST"},
      {"FIRST  LAST", " LAST, FIRST"},
      {"ONLY", ", ONLY"},
      {"Ann lower", "lower, Ann"},
      {std::string(31, 'X'), std::string(31, 'X')},
      {std::string(30, 'X') + " ", ", " + std::string(30, 'X')},
  };
  // Starts longer than any result and is reused for every case, so text left over from an earlier
  // value would show up in the comparison.
  std::string listed = "something longer than any listed name ever is";
  for (const Case& c : cases) {
    ReorderName(PaddedName(c.name), listed);
    EXPECT_EQ(c.listed, listed) << c.name;
  }
}

TEST(MakeWorkFileSafeTest, ReplacesTheBytesThatWouldBreakTheLineOnly) {
  std::string text = "O\"HARA\rX\nY\x1aZ, ok";
  MakeWorkFileSafe(text);
  EXPECT_EQ("O'HARA X Y Z, ok", text);
  // The s suffix keeps the leading NUL; a plain literal would end there and give an empty string.
  std::string others = "\0\t,'\x8E\xFF"s;
  MakeWorkFileSafe(others);
  EXPECT_EQ("\0\t,'\x8E\xFF"s, others);
}

// The quoted-writing rule's line of the listed name and the city field,
// both made safe; one writer makes every line.
TEST(WorkLineWriterTest, WritesTheQuotedLineOfTheSafeTexts) {
  struct Case {
    std::string name;
    std::string city;
    std::string line;
  };
  const std::string blanks(24, ' ');
  // The name is trimmed and turned round before its bytes are replaced: the CR after PAT becomes a
  // blank that stays before the comma, and FIRST\nX moves as one word. The city keeps its padding.
  // Literals are split after some hex escapes because a following D would be read as another hex
  // digit.
  const Case cases[] = {
      {"ANN SMITH", "SPRINGFIELD, IL", "\"SMITH, ANN\",\"SPRINGFIELD, IL         \"\r\n"},
      {"ONLY", "", "\", ONLY\",\"" + blanks + "\"\r\n"},
      {std::string(31, 'X'), std::string(24, 'Y'),
       "\"" + std::string(31, 'X') + "\",\"" + std::string(24, 'Y') + "\"\r\n"},
      {"A " + std::string(29, 'Z'), "B",
       "\"" + std::string(29, 'Z') + ", A\",\"B" + blanks.substr(1) + "\"\r\n"},
      {"O\"HARA PAT\r",
       "A\"B\nC\x1a"
       "D",
       "\"PAT , O'HARA\",\"A'B C D                 \"\r\n"},
      {"FIRST\nX LAST", "\0\0\0"s, "\"LAST, FIRST X\",\"\0\0\0"s + blanks.substr(3) + "\"\r\n"},
      {"\x8E"
       "DE \tTAB",
       "\xFF\xFE",
       "\"\tTAB, \x8E"
       "DE\",\"\xFF\xFE" +
           blanks.substr(2) + "\"\r\n"},
  };
  WorkLineWriter writer;
  for (const Case& c : cases) {
    const std::string name_field = PaddedName(c.name);
    std::string city_field = c.city;
    city_field.resize(user_record::kCity.width, ' ');
    // The name is printed escaped on failure, since some cases hold control bytes.
    EXPECT_EQ(c.line, writer.Line(NameField(name_field.data(), name_field.size()),
                                  CityField(city_field.data(), city_field.size())))
        << testing::PrintToString(c.name);
  }
}

// Every entry reads as the field-reading rule gives it; one whose texts
// stand in the file as a work line holds them is seen in place, any other
// is copied.
TEST(WorkFileReaderTest, ReadsEntriesByTheRuleInPlaceWhereTheyStandAsALine) {
  struct Entry {
    std::string name;
    std::string city;
    bool in_place;
  };
  struct Case {
    std::string bytes;
    std::vector<Entry> entries;
    std::optional<ErrorNumber> raised = std::nullopt;  // by the last read
  };
  // The two long names stand on either side of the limit: 32767 characters are read in place,
  // 32768 raise an error before any entry is given.
  const Case cases[] = {
      {"\"SMITH, ANN\",\"SPRINGFIELD\"\r\n\"B\",\"C\"\r\n",
       {{"SMITH, ANN", "SPRINGFIELD", true}, {"B", "C", true}}},
      {"\"\",\"\"\r\n", {{"", "", true}}},
      {"\"A\r\nB\",\"C\nD\"\r\n", {{"A\r\nB", "C\nD", true}}},  // a line end in a text is text
      {"\"  A  \",\"\x8E\tB\"\r\n", {{"  A  ", "\x8E\tB", true}}},
      {"\"" + std::string(32767, 'x') + "\",\"B\"\r\n", {{std::string(32767, 'x'), "B", true}}},
      {"\"A\",\"B\"\r\n\x1a\"C\",\"D\"\r\n", {{"A", "B", true}}},  // the end-of-file mark
      {"\"A\",\"B\"\n\"C\",\"D\"\r\n", {{"A", "B", true}, {"\"C\"", "D", false}}},  // a lone LF
      {"\"A\",\"B\"\r\r\n", {{"A", "B", true}}, ErrorNumber::kInputPastEndOfFile},
      {"\"A\" ,\"B\"\r\n", {{"A", "B", false}}},
      {" \"A\",\"B\"\r\n", {{"A", "B", true}}},
      {"\"A\",\"B\",\"C\",\"D\"\r\n", {{"A", "B", true}, {"C", "D", true}}},  // two on a line
      {"A,B\r\n", {{"A", "B", false}}},
      {"\"A\",B\r\n", {{"A", "B", false}}},
      {"\"A\",\"B\"", {{"A", "B", true}}},  // no line end
      {"\"A\",\"B", {{"A", "B", false}}},
      {"\"A\0B\",\"C\"\r\n"s, {{"AB", "C", false}}},  // a NUL, which the rule drops
      {"\"A\",\"C\0\"\r\n"s, {{"A", "C", false}}},
      {"\"A\",\"B\x1a\"\r\n", {{"A", "B", false}}},  // the end-of-file mark ends the text
      {"\"" + std::string(32768, 'x') + "\",\"B\"\r\n",
       {},
       ErrorNumber::kIllegalFunctionCall},  // longer than a text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes.substr(0, 40)));
    WorkFileReader reader(c.bytes, "tmpuser2");
    std::size_t index = 0;
    std::optional<ErrorNumber> raised;
    try {
      // The index moves on only after an entry has been read and compared, so when Next raises it
      // still equals the number of entries read before.
      for (; !reader.AtEnd(); ++index) {
        const WorkFileReader::Entry entry = reader.Next();
        // Must stop the test here, as the next line would index past the expected entries.
        ASSERT_LT(index, c.entries.size());
        const Entry& expected = c.entries[index];
        EXPECT_EQ(expected.name, entry.name) << index;
        EXPECT_EQ(expected.city, entry.city) << index;
        EXPECT_EQ(expected.in_place, entry.in_place) << index;
        if (entry.in_place) {
          EXPECT_LE(c.bytes.data(), entry.name.data());
          // The city must start just behind the three bytes that part the texts: a one-character
          // name puts it 4 bytes after the name's start.
          EXPECT_EQ(entry.name.data() + CityPlace(0, entry.name.size()), entry.city.data());
          EXPECT_GE(c.bytes.data() + c.bytes.size(), entry.city.data() + entry.city.size());
        }
      }
    } catch (const Failure& failure) {
      raised = failure.number();
    }
    EXPECT_EQ(c.entries.size(), index);
    // An empty value on both sides means that reading ended through AtEnd without an error.
    EXPECT_EQ(c.raised, raised);
  }
}

}  // namespace
}  // namespace bbs::tov
