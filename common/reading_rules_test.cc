#include "common/reading_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/expect_raises.h"

namespace bbs {
namespace {

using namespace std::string_literals;

// Hands out a text a few bytes at a time, as a file buffer would, so the rules
// meet window ends in the middle of line ends and fields.
class PiecewiseSource : public ByteSource {
 public:
  PiecewiseSource(std::string bytes, std::size_t piece, LineEnds line_ends = LineEnds::kCrLf)
      : ByteSource({}, line_ends), bytes_(std::move(bytes)), piece_(piece) {}

 private:
  bool Refill() override {
    if (given_ == bytes_.size()) return false;
    std::size_t count = std::min(piece_, bytes_.size() - given_);
    SetWindow(bytes_.data() + given_, bytes_.data() + given_ + count);
    given_ += count;
    return true;
  }

  std::string bytes_;
  std::size_t piece_;
  std::size_t given_ = 0;
};

template <typename Rule>
auto ReadAll(ByteSource& in, Rule rule) {
  std::vector<decltype(rule(in))> values;
  while (!in.AtEnd()) values.push_back(rule(in));
  return values;
}

// A line feed not directly after a carriage return.
bool HoldsLoneLineFeed(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return true;
  }
  return false;
}

// Reads the text whole and in pieces of one byte with each line ends of
// `modes`; every read must give `expected`.
template <typename Rule, typename Value>
void ExpectReadsAsIn(const std::vector<LineEnds>& modes, const std::string& text, Rule rule,
                     const std::vector<Value>& expected) {
  for (LineEnds mode : modes) {
    const bool crlf = mode == LineEnds::kCrLf;
    TextSource whole(text, mode);
    EXPECT_EQ(expected, ReadAll(whole, rule))
        << "whole, " << (crlf ? "kCrLf: " : "kCrLfOrLf: ") << testing::PrintToString(text);
    PiecewiseSource pieces(text, 1, mode);
    EXPECT_EQ(expected, ReadAll(pieces, rule))
        << "piecewise, " << (crlf ? "kCrLf: " : "kCrLfOrLf: ") << testing::PrintToString(text);
  }
}

// The same; a text without a lone line feed must read the same with either
// line ends.
template <typename Rule, typename Value>
void ExpectReadsAs(const std::string& text, Rule rule, const std::vector<Value>& expected,
                   LineEnds line_ends = LineEnds::kCrLf) {
  std::vector<LineEnds> modes = {line_ends};
  if (!HoldsLoneLineFeed(text)) modes = {LineEnds::kCrLf, LineEnds::kCrLfOrLf};
  ExpectReadsAsIn(modes, text, rule, expected);
}

using Texts = std::vector<std::string>;

struct TextCase {
  std::string bytes;
  Texts expected;
};

TEST(FieldReadingRule, ReadsFields) {
  const TextCase cases[] = {
      {"\"SMITH, ANN\",\"SPRINGFIELD\"\r\n", {"SMITH, ANN", "SPRINGFIELD"}},
      {"\"  blanks kept  \",\"x\"\r\n", {"  blanks kept  ", "x"}},
      {"  ABC  ,DEF\r\n", {"ABC", "DEF"}},
      {"\r\nABC\r\n", {"", "ABC"}},
      {"\t AB C \t\r\n", {"AB C \t"}},
      {"A\nB\n\rC,D", {"ABC", "D"}},
      {"AB\rCD", {"AB", "CD"}},
      {"A\0B,\"C\0D\""s, {"AB", "CD"}},
      {"\"AB\"   ,CD", {"AB", "CD"}},
      {"\"AB\"CD\r\n", {"AB", "CD"}},
      {"AB\x1a,CD\r\n", {"AB"}},
      {std::string(1000, 'x') + "\r\n", {std::string(1000, 'x')}},
  };
  for (const TextCase& c : cases) {
    ExpectReadsAs(c.bytes, ReadField, c.expected);
    // Over the whole text, without a copy where it can: the same texts.
    TextSource whole(c.bytes);
    std::string copy;
    Texts in_place;
    while (!whole.AtEnd()) in_place.emplace_back(ReadFieldInPlace(whole, copy));
    EXPECT_EQ(c.expected, in_place) << "in place: " << testing::PrintToString(c.bytes);
  }
}

// A quoted field with no NUL byte is seen where it stands; any other is a
// copy.
TEST(FieldReadingRule, InPlaceReadViewsTheUsualQuotedFieldOnly) {
  const std::string text = "\"SMITH, ANN\" , \"\",A B,\"C\0D\",\"open"s;
  TextSource in(text);
  std::string copy;
  const std::string_view quoted = ReadFieldInPlace(in, copy);
  EXPECT_EQ(text.data() + 1, quoted.data());
  EXPECT_EQ(10u, quoted.size());
  EXPECT_EQ(text.data() + 16, ReadFieldInPlace(in, copy).data());  // empty, in place too
  for (const std::string_view expected : {"A B", "CD", "open"}) {
    const std::string_view field = ReadFieldInPlace(in, copy);
    EXPECT_EQ(expected, field);
    EXPECT_EQ(copy.data(), field.data());
  }
  EXPECT_TRUE(in.AtEnd());
  EXPECT_RAISES(ErrorNumber::kInputPastEndOfFile, ReadFieldInPlace(in, copy));
}

// In a file written by hand the in-place read keeps the quote rule: a quoted
// text whose line ends before its closing quote is 5, even with a quote
// further on in view.
TEST(FieldReadingRule, InPlaceReadOfAHandWrittenFileEndsAQuoteOnItsLine) {
  TextSource in("\"Bern\r\nCAROL,\"ZUG\"\r\n", LineEnds::kCrLfOrLf, "morvane.dat");
  std::string copy;
  EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, ReadFieldInPlace(in, copy));
}

// A work file's quoted text runs to the next quote, line ends included, or
// to the end of the file.
TEST(FieldReadingRule, AQuotedTextOfAWorkFileRunsToTheNextQuote) {
  const TextCase cases[] = {
      {"\"A,B\r\nC\"\r\n", {"A,B\r\nC"}},
      {"\"A\nB\",C\r\n", {"A\nB", "C"}},
      {"\"no closing quote", {"no closing quote"}},
  };
  for (const TextCase& c : cases)
    ExpectReadsAsIn({LineEnds::kCrLf}, c.bytes, ReadField, c.expected);
}

// A quoted text of a file written by hand ends on its own line: a line end,
// the end of the file or its mark before the closing quote raises 5, saying
// so; the fields before it read as ever.
TEST(FieldReadingRule, AQuotedTextOfAHandWrittenFileNotClosedOnItsLineRaises) {
  struct Case {
    std::string bytes;
    Texts before;
  };
  const Case cases[] = {
      {"tom baker,\"Bern\r\ncarol adams,Zug\r\n", {"tom baker"}},
      {"tom baker,\"Bern\ncarol adams,\"Zug\"\n", {"tom baker"}},
      {"A,\"B\rC\"", {"A"}},
      {"\"USERS\nNorthwick\n", {}},
      {"\"OK, kept\" ,\"  \"\n\"open", {"OK, kept", "  "}},
      {"A,\"B\x1a\"", {"A"}},
      {"\"A\0\0"s, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, c.bytes.size()}) {
      PiecewiseSource in(c.bytes, piece, LineEnds::kCrLfOrLf);
      for (const std::string& field : c.before) EXPECT_EQ(field, ReadField(in));
      try {
        ReadField(in);
        ADD_FAILURE() << "no error, pieces of " << piece;
      } catch (const Failure& failure) {
        EXPECT_EQ(ErrorNumber::kIllegalFunctionCall, failure.number());
        EXPECT_EQ("double quote not closed", failure.detail());
      }
    }
  }
}

TEST(FieldReadingRule, QuotedLineReadsBackIntoTheSameTexts) {
  std::string line = QuotedLine({"SMITH, ANN", "  SPRINGFIELD  ", "", "A\tB"});
  TextSource in(line);
  EXPECT_EQ("SMITH, ANN", ReadField(in));
  EXPECT_EQ("  SPRINGFIELD  ", ReadField(in));
  EXPECT_EQ("", ReadField(in));
  EXPECT_EQ("A\tB", ReadField(in));
  EXPECT_TRUE(in.AtEnd());
}

TEST(LineReadingRule, ReadsLines) {
  const TextCase cases[] = {
      {"ONE\r\nTWO\r\n", {"ONE", "TWO"}},
      {"  kept  \r\n", {"  kept  "}},
      {"A\nB\nC\n", {"A\nB\nC\n"}},
      {"A\n\rB\rC", {"A\n\rB", "C"}},
      {"A\0B\r\n"s, {"AB"}},
      {"A\rB", {"A", "B"}},
      {"\r\n\r\n", {"", ""}},
      {"LAST", {"LAST"}},
      {"TEXT\x1aMORE\r\n", {"TEXT"}},
      {std::string(1000, 'y'), {std::string(1000, 'y')}},
  };
  for (const TextCase& c : cases) ExpectReadsAs(c.bytes, ReadLine, c.expected);
}

TEST(NumericFieldRule, ReadsNumbers) {
  struct NumberCase {
    std::string bytes;
    std::vector<float> expected;
  };
  const NumberCase cases[] = {
      {"12, 34\r\n", {12, 34}},
      {"1 2", {1, 2}},
      {"  7  ,8\r\n", {7, 8}},
      {"MON\r\n5", {0, 5}},
      {"\"3\",4", {0, 4}},
      {"1\n2,3", {12, 3}},
      {"-2.5E1\r\n", {-25}},
      {"12\x1a"
       "34",
       {12}},
  };
  for (const NumberCase& c : cases) ExpectReadsAs(c.bytes, ReadNumericField, c.expected);
}

TEST(NumericFieldRule, BeyondTheSingleRangeIsOverflow) {
  TextSource in("1E39\r\n");
  EXPECT_RAISES(ErrorNumber::kOverflow, ReadNumericField(in));
}

// With kCrLfOrLf a line feed alone ends a line, and the field it ends, as a
// carriage return and line feed do; the texts above (no lone line feed) read
// the same either way.
TEST(LineFeedAloneEndingLines, FieldReadingRule) {
  const TextCase cases[] = {
      {"john sample,Greenvale\nmary example,Eastby\n",
       {"john sample", "Greenvale", "mary example", "Eastby"}},
      {"A\r\nB\nC,D\r\n", {"A", "B", "C", "D"}},  // mixed, line by line
      {"  AB  \n\tCD \n", {"AB", "CD"}},          // trailing blanks
      {"\nABC\n", {"", "ABC"}},                   // an empty line
      {"\"AB\"  \nCD", {"AB", "CD"}},             // after the closing quote
      {"\"AB\"\n", {"AB"}},                       // then at the end
      {"A\n\x1aZ\n", {"A"}},                      // right before the mark
      {"A\n\rB", {"A", "", "B"}},                 // then a lone carriage return
      {"A\rB\n", {"A", "B"}},                     // a lone carriage return
      {"A\r\n\nB", {"A", "", "B"}},
  };
  for (const TextCase& c : cases)
    ExpectReadsAs(c.bytes, ReadField, c.expected, LineEnds::kCrLfOrLf);
}

TEST(LineFeedAloneEndingLines, LineReadingRule) {
  const TextCase cases[] = {
      {"USERS\nBULLET7\nA Title\n", {"USERS", "BULLET7", "A Title"}},
      {"A\nB\r\nC", {"A", "B", "C"}},
      {"  kept  \n", {"  kept  "}},
      {"\n\n", {"", ""}},
      {"A\n\rB", {"A", "", "B"}},
      {"A\0B\nC"s, {"AB", "C"}},
      {"TEXT\n\x1aMORE\n", {"TEXT"}},
      {"A\r\n\nB", {"A", "", "B"}},
  };
  for (const TextCase& c : cases) ExpectReadsAs(c.bytes, ReadLine, c.expected, LineEnds::kCrLfOrLf);
}

TEST(LineFeedAloneEndingLines, NumericFieldRule) {
  struct NumberCase {
    std::string bytes;
    std::vector<float> expected;
  };
  const NumberCase cases[] = {
      {"5\n10\n", {5, 10}},      // one number a line
      {"5  \n10", {5, 10}},      // trailing blanks
      {"\n10\n", {0, 10}},       // an empty line
      {"1\n2,3", {1, 2, 3}},     // a line feed ends the field
      {"5,10\n", {5, 10}},       // both on one line
      {"7\r\n8\n9", {7, 8, 9}},  // mixed
      {"5\n\x1a 6", {5}},
  };
  for (const NumberCase& c : cases) {
    ExpectReadsAs(c.bytes, ReadNumericField, c.expected, LineEnds::kCrLfOrLf);
  }
}

// The reads of a parameter file whose lines end with a line feed alone.
TEST(LineFeedAloneEndingLines, MixedReadsEndAtTheEndOfTheFile) {
  for (const std::string text :
       {"USERS\nBULLET7\nA Title\n5\n10\n", "USERS\r\nBULLET7\nA Title\r\n5 \n10\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(text));
    TextSource in(text, LineEnds::kCrLfOrLf);
    EXPECT_EQ("USERS", ReadLine(in));
    EXPECT_EQ("BULLET7", ReadLine(in));
    EXPECT_EQ("A Title", ReadLine(in));
    EXPECT_EQ(5.0f, ReadNumericField(in));
    EXPECT_EQ(10.0f, ReadNumericField(in));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_RAISES(ErrorNumber::kInputPastEndOfFile, ReadField(in));
  }
}

// A file written by hand may begin with a UTF-8 byte-order mark: it is passed
// over there, and nowhere else, also when it comes a byte at a time (a pipe);
// other files keep it.
TEST(ByteOrderMark, IsSkippedAtTheStartOfAHandWrittenFileOnly) {
  struct Case {
    std::string bytes;
    LineEnds line_ends;
    Texts lines;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBFUSERS\nBULLET7\n", LineEnds::kCrLfOrLf, {"USERS", "BULLET7"}},
      {"\xEF\xBB\xBF\xEF\xBB\xBFUSERS\n", LineEnds::kCrLfOrLf, {"\xEF\xBB\xBFUSERS"}},
      {"USERS\n\xEF\xBB\xBF"
       "B\n",
       LineEnds::kCrLfOrLf,
       {"USERS",
        "\xEF\xBB\xBF"
        "B"}},
      {"\xEF\xBB\xBF", LineEnds::kCrLfOrLf, {}},
      {"\xEF\xBBUSERS\n", LineEnds::kCrLfOrLf, {"\xEF\xBBUSERS"}},
      {"\xEF\xBB", LineEnds::kCrLfOrLf, {"\xEF\xBB"}},
      {"\xEF\x1a"
       "after the mark",
       LineEnds::kCrLfOrLf,
       {"\xEF"}},
      {"\xEF\xBB\xBFUSERS\r\n", LineEnds::kCrLf, {"\xEF\xBB\xBFUSERS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    TextSource whole(c.bytes, c.line_ends);
    EXPECT_EQ(c.lines, ReadAll(whole, ReadLine));
    for (std::size_t piece : {1, 2, 4}) {
      PiecewiseSource pieces(c.bytes, piece, c.line_ends);
      EXPECT_EQ(c.lines, ReadAll(pieces, ReadLine)) << "pieces of " << piece;
    }
  }
}

// The line of the next byte, as the rules of a hand-written file end lines:
// CR LF, a line feed alone and a carriage return alone each end one line, a
// line feed and a carriage return two; counted across window ends too.
TEST(LineCount, CountsTheLinesOfAHandWrittenFile) {
  struct Case {
    std::string bytes;
    std::vector<int> lines;  // before each field read, then at the end
  };
  const Case cases[] = {
      {"A\r\nB\r\n", {1, 2, 3}},
      {"A\nB\nC", {1, 2, 3, 3}},
      {"A\rB\n\rC\n", {1, 2, 3, 4, 5}},
      {"\"X,Y\"\r\nZ\n", {1, 2, 3}},
      {"\xEF\xBB\xBF\"X\"\r\nZ\n", {1, 2, 3}},
      {"A\x1a\nB\n", {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, c.bytes.size()}) {
      PiecewiseSource in(c.bytes, piece, LineEnds::kCrLfOrLf);
      std::vector<int> lines{in.Line()};
      while (!in.AtEnd()) {
        ReadField(in);
        lines.push_back(in.Line());
      }
      EXPECT_EQ(c.lines, lines) << "pieces of " << piece;
    }
  }
  TextSource plain("A\r\nB\r\n");
  ReadLine(plain);
  EXPECT_EQ(0, plain.Line());
}

TEST(ReadingRules, MixedReadsShareOneLineEndHandling) {
  TextSource in("TITLE\r\n5\r\n\"A\",7\r\nREST");
  EXPECT_EQ("TITLE", ReadLine(in));
  EXPECT_EQ(5.0f, ReadNumericField(in));
  EXPECT_EQ("A", ReadField(in));
  EXPECT_EQ(7.0f, ReadNumericField(in));
  EXPECT_EQ("REST", ReadLine(in));
  EXPECT_TRUE(in.AtEnd());
}

TEST(ReadingRules, ReadAtTheEndRaisesInputPastEndOfFile) {
  for (const std::string text : {"",
                                 "\x1a"
                                 "after the mark",
                                 "LAST"}) {
    TextSource in(text);
    if (!in.AtEnd()) ReadLine(in);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_RAISES(ErrorNumber::kInputPastEndOfFile, ReadLine(in));
    EXPECT_RAISES(ErrorNumber::kInputPastEndOfFile, ReadField(in));
    EXPECT_RAISES(ErrorNumber::kInputPastEndOfFile, ReadNumericField(in));
  }
}

TEST(ReadingRules, OnlyBlanksLeftIsTheEndForFields) {
  TextSource field_in("   ");
  EXPECT_RAISES(ErrorNumber::kInputPastEndOfFile, ReadField(field_in));
  TextSource number_in("   ");
  EXPECT_RAISES(ErrorNumber::kInputPastEndOfFile, ReadNumericField(number_in));
  TextSource line_in("   ");
  EXPECT_EQ("   ", ReadLine(line_in));
}

// A field or line is a text, so it holds at most 32,767 bytes; the bytes
// that the rules drop do not count.
TEST(ReadingRules, AFieldOrLineLongerThanATextRaisesIllegalFunctionCall) {
  const std::string longest(32767, 'x');
  const std::string too_long(32768, 'x');
  for (std::size_t piece : {std::size_t{512}, std::size_t{100000}}) {
    const std::string quoted_text = "\"" + longest + "\0\0\",\""s + too_long + "\"";
    PiecewiseSource quoted(quoted_text, piece);
    EXPECT_EQ(longest, ReadField(quoted));
    EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, ReadField(quoted));
    const std::string in_place_text = "\"" + longest + "\",\"" + too_long + "\"";
    TextSource in_place(in_place_text);
    std::string copy;
    EXPECT_EQ(longest, ReadFieldInPlace(in_place, copy));
    EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, ReadFieldInPlace(in_place, copy));
    PiecewiseSource unquoted(longest + "\n\r\n,A" + too_long + "\r\n", piece);
    EXPECT_EQ(longest, ReadField(unquoted));
    EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, ReadField(unquoted));
    PiecewiseSource lines(longest + "\r\n" + too_long + "\r\n", piece);
    EXPECT_EQ(longest, ReadLine(lines));
    EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, ReadLine(lines));
    PiecewiseSource number(std::string(32768, '0'), piece);
    EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, ReadNumericField(number));
  }
}

// Bytes the rules drop or pass over, more of them than a text holds, are cut
// as a long text is: an input that never ends a line ends the read.
TEST(ReadingRules, APassedOverRunLongerThanATextRaisesIllegalFunctionCall) {
  const std::string nuls(40000, '\0');
  const std::string blanks(40000, ' ');
  const std::string line_feeds(40000, '\n');
  for (std::size_t piece : {std::size_t{512}, std::size_t{100000}}) {
    PiecewiseSource quoted("\"" + nuls, piece);
    EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, ReadField(quoted));
    PiecewiseSource unquoted(nuls, piece);
    EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, ReadField(unquoted));
    PiecewiseSource lines(nuls, piece);
    EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, ReadLine(lines));
    PiecewiseSource before_field(blanks + "A", piece);
    EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, ReadField(before_field));
    PiecewiseSource number("1" + line_feeds, piece);
    EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, ReadNumericField(number));
  }
}

TEST(EndOfFileTest, LooksAheadWithoutConsuming) {
  TextSource in("AB\r\n");
  EXPECT_FALSE(in.AtEnd());
  EXPECT_FALSE(in.AtEnd());
  EXPECT_EQ("AB", ReadLine(in));
  EXPECT_TRUE(in.AtEnd());
}

TEST(EndOfFileTest, TrueAtAMarkInTheMiddle) {
  PiecewiseSource in("ONE\r\n\x1aTWO\r\n", 3);
  EXPECT_EQ("ONE", ReadLine(in));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(ByteSource::kEnd, in.Next());
}

TEST(QuotedWritingRule, QuotesEachTextAndEndsTheLine) {
  EXPECT_EQ("\"SMITH, ANN\",\"SPRINGFIELD\"\r\n", QuotedLine({"SMITH, ANN", "SPRINGFIELD"}));
  EXPECT_EQ("\"\"\r\n", QuotedLine({""}));
  EXPECT_EQ("\"say \"hi\"\"\r\n", QuotedLine({"say \"hi\""}));  // nothing is escaped
}

TEST(ColumnCounter, CountsPrintableBytesSinceTheLastCarriageReturn) {
  struct Case {
    int counter;
    std::string bytes;
    int expected;
  };
  const Case cases[] = {
      {0, "ABC", 3}, {5, "\r\nAB", 2},   {4, "\t\x01\n", 4},
      {255, "A", 0}, {3, "\x80\xff", 5}, {9, "X\rY\rZZ", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, AdvanceColumn(static_cast<std::uint8_t>(c.counter), c.bytes))
        << testing::PrintToString(c.bytes);
  }
}

TEST(ColumnTabRule, MovesToTheColumnOrOntoTheNextLine) {
  struct Case {
    int column;
    int counter;
    int modulus;
    std::string expected;
  };
  const Case cases[] = {
      {10, 3, 255, "      "},  // to column 10: 6 blanks
      {4, 3, 255, ""},         // the current column
      {2, 5, 255, "\r\n "},    // passed: line end, then blanks
      {0, 0, 255, ""},        {0, 4, 255, "\r\n"},
      {-3, 0, 255, ""},       {257, 0, 255, " "},  // modulo 255
      {81, 2, 80, "\r\n"},                         // the screen's modulus
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, ColumnTabText(c.column, c.counter, c.modulus))
        << c.column << " from " << c.counter;
  }
}

TEST(AppendingRule, WritesAtTheFirstMarkOfTheLastBytes) {
  std::string tail(128, 'x');
  tail[3] = kEndOfFileMark;
  tail[50] = kEndOfFileMark;
  EXPECT_EQ(9u, AppendingPosition(10, "ABCDEFGHI\x1a"));
  EXPECT_EQ(5u, AppendingPosition(5, "ABCDE"));
  EXPECT_EQ(0u, AppendingPosition(0, ""));
  EXPECT_EQ(200u - 128u + 3u, AppendingPosition(200, tail));
}

}  // namespace
}  // namespace bbs
