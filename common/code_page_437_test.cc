/*
 * Checks the conversions between code page 437 and UTF-8 from both sides: byte by byte through the
 * whole range, and on texts that convert, fail or are to be left alone. Round trips show that the
 * two directions agree, but a table with two rows swapped would pass them too, so fixed pairs of
 * byte and character pin the table itself. Faults are checked by their offset and by the notice
 * that Describe makes from them.
 */
#include "common/code_page_437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace bbs {
namespace {

std::string AllBytes() {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
  return bytes;
}

// The set refuses a character seen before, which proves that no two bytes share one; the search by
// character could otherwise come back with the wrong byte.
TEST(CodePage437Test, EveryByteHasItsOwnCharacterAndComesBackFromIt) {
  std::set<char32_t> seen;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t code_point = UnicodeOf(static_cast<unsigned char>(byte));
    EXPECT_TRUE(seen.insert(code_point).second) << byte;
    EXPECT_EQ(byte, CodePage437ByteOf(code_point)) << byte;
  }
}

TEST(CodePage437Test, TheUpperHalfIsThePcCharacterSet) {
  struct Case {
    unsigned char byte;
    char32_t code_point;
  };
  // Bytes from every part of the table, so that a row out of place shows.
  const Case cases[] = {
      {0x41, U'A'}, {0x7F, 0x7F}, {0x80, U'Ç'}, {0x8E, U'Ä'}, {0x99, U'Ö'}, {0x9E, U'₧'},
      {0x9F, U'ƒ'}, {0xA0, U'á'}, {0xA9, U'⌐'}, {0xAF, U'»'}, {0xB0, U'░'}, {0xBF, U'┐'},
      {0xC0, U'└'}, {0xCD, U'═'}, {0xDF, U'▀'}, {0xE0, U'α'}, {0xE1, U'ß'}, {0xE6, U'µ'},
      {0xEF, U'∩'}, {0xF0, U'≡'}, {0xF9, U'∙'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  // The int makes a failure print the byte as a number instead of a raw character.
  for (const Case& c : cases) EXPECT_EQ(c.code_point, UnicodeOf(c.byte)) << int{c.byte};
}

// β (U+03B2) looks like ß (U+00DF, byte 0xE1), yet gets no byte: the match is by code point, not
// by likeness.
TEST(CodePage437Test, UnicodeOutsideItHasNoByte) {
  for (char32_t code_point : {U'ł', U'€', U'β', U'\u263A', U'\U0001F600'}) {
    EXPECT_EQ(std::nullopt, CodePage437ByteOf(code_point)) << static_cast<int>(code_point);
  }
}

TEST(ToCodePage437Test, ConvertsUtf8AndBackAgain) {
  const CodePage437Text text = ToCodePage437("Zoë Müller, Ærö ░");
  EXPECT_EQ(std::nullopt, text.fault);
  EXPECT_EQ("Zo\x89 M\x81ller, \x92r\x94 \xB0", text.bytes);
  EXPECT_EQ("Zoë Müller, Ærö ░", ToUtf8(text.bytes));

  // The text includes byte 0, so both conversions must go by length and not stop at a zero.
  const CodePage437Text all = ToCodePage437(ToUtf8(AllBytes()));
  EXPECT_EQ(std::nullopt, all.fault);
  EXPECT_EQ(AllBytes(), all.bytes);
}

TEST(ToCodePage437Test, StopsAtTheFirstCharacterWithoutAByteAndNamesIt) {
  struct Case {
    std::string utf8;
    std::size_t offset;
    std::string description;
  };
  // The offset counts bytes up to the start of the failing character: W and a take one each, so ł
  // is at 2. The last text is split into two literals because A is a hex digit and would otherwise
  // join the escape before it.
  const Case cases[] = {
      {"Wałęsa", 2, "'ł' (U+0142) has no code page 437 form"},
      {"12 \xE2\x82\xAC", 3, "'€' (U+20AC) has no code page 437 form"},
      {"\xF0\x9F\x98\x80!", 0, "'\xF0\x9F\x98\x80' (U+1F600) has no code page 437 form"},
      {"Jos\xE9", 3, "invalid UTF-8 (byte 0xE9)"},           // Latin-1
      {"A\x80", 1, "invalid UTF-8 (byte 0x80)"},             // stray continuation
      {"A\xC3", 1, "invalid UTF-8 (byte 0xC3)"},             // cut short
      {"\xC0\xAF", 0, "invalid UTF-8 (byte 0xC0)"},          // overlong
      {"\xED\xA0\x80", 0, "invalid UTF-8 (byte 0xED)"},      // surrogate
      {"\xF4\x90\x80\x80", 0, "invalid UTF-8 (byte 0xF4)"},  // above U+10FFFF
      {"\xE2\x82"
       "A",
       0, "invalid UTF-8 (byte 0xE2)"},  // continuation missing
  };
  for (const Case& c : cases) {
    const CodePage437Text text = ToCodePage437(c.utf8);
    // Ends the test when there is no fault, since the lines below dereference it.
    ASSERT_TRUE(text.fault.has_value()) << c.utf8;
    EXPECT_EQ(c.offset, text.fault->offset) << c.utf8;
    EXPECT_EQ(c.description, Describe(*text.fault, c.utf8));
  }
}

// A hand-written text: valid UTF-8 beyond ASCII is converted, any other text
// is code page 437 already and stays byte for byte.
TEST(ConvertHandWrittenTextTest, ConvertsUtf8AndLeavesEverythingElse) {
  struct Case {
    std::string text;
    std::string bytes;
  };
  const Case cases[] = {
      {"Z\xC3\xBCrich", "Z\x81rich"},                      // ü in UTF-8
      {"\xC3\x9F\xC3\xA9 \xE2\x96\x91", "\xE1\x82 \xB0"},  // ß é ░
      {"Northwick", "Northwick"},
      {"Z\x81rich", "Z\x81rich"},                  // code page 437 already: not UTF-8
      {"Z\xFCrich", "Z\xFCrich"},                  // Latin-1: not UTF-8 either
      {"\xC3\xBC and \x81", "\xC3\xBC and \x81"},  // partly UTF-8: taken as it is
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(std::nullopt, ConvertHandWrittenText(text)) << c.text;
    EXPECT_EQ(c.bytes, text) << c.text;
  }
}

// ń starts at offset 3, before €, so it is the one reported. The three letters that did convert
// must not replace the text.
TEST(ConvertHandWrittenTextTest, NamesTheFirstCharacterWithoutAByteAndKeepsTheText) {
  std::string text = "Gda\xC5\x84sk \xE2\x82\xAC";  // ń, €
  const std::optional<Unconvertible> fault = ConvertHandWrittenText(text);
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(std::optional<char32_t>(U'ń'), fault->code_point);
  EXPECT_EQ("'ń' (U+0144)", CharacterName(*fault->code_point));
  EXPECT_EQ("Gda\xC5\x84sk \xE2\x82\xAC", text);
}

// Compares two separate encoders: the table made at compile time, and AppendUtf8, which ToUtf8
// goes through.
TEST(Utf8OfUpperByteTest, IsTheCharacterOfTheByte) {
  for (int byte = 0x80; byte < 0x100; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(ToUtf8(one), Utf8OfUpperByte(static_cast<unsigned char>(byte))) << byte;
  }
}

}  // namespace
}  // namespace bbs
