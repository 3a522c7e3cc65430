// Code page 437, the PC character set of the user file's names and cities
// and of the screen: bytes 0-127 are ASCII, bytes 128-255 accented letters,
// Greek letters, symbols and box drawing. Conversions between it and UTF-8,
// from the one table of the upper half.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bbs {

// The Unicode character of a byte.
char32_t UnicodeOf(unsigned char byte);

// The byte of a Unicode character; nothing when code page 437 has none.
std::optional<unsigned char> CodePage437ByteOf(char32_t code_point);

// Where a UTF-8 text stops converting: a character without a code page 437
// byte, or bytes that are not UTF-8 (no code point then).
struct Unconvertible {
  std::size_t offset = 0;  // of its first byte in the UTF-8 text
  std::optional<char32_t> code_point;
};

struct CodePage437Text {
  std::string bytes;                   // converted, up to the fault if any
  std::optional<Unconvertible> fault;  // nothing: the whole text converted
};

CodePage437Text ToCodePage437(std::string_view utf8);

// A character as a notice names it: "'ł' (U+0142)".
std::string CharacterName(char32_t code_point);

// "'ł' (U+0142) has no code page 437 form", or "invalid UTF-8 (byte 0xE9)".
std::string Describe(const Unconvertible& fault, std::string_view utf8);

// Every byte as its character in UTF-8.
std::string ToUtf8(std::string_view code_page_437);

// The UTF-8 bytes of the character of a byte from 128 up.
std::string_view Utf8OfUpperByte(unsigned char byte);

// True when `bytes` hold a byte from 128 up and are valid UTF-8 as a whole:
// most likely UTF-8 text rather than code page 437.
bool LooksLikeUtf8(std::string_view bytes);

// A text of a file the operator writes by hand (tov.prm, morvane.prm,
// morvane.dat), made code page 437 in place: a text that is valid UTF-8 and
// holds a character beyond ASCII is converted; any other text is taken as
// code page 437 bytes already and stays as it is. Returns the first character
// without a code page 437 byte (the text then stays as it was), or nothing.
std::optional<Unconvertible> ConvertHandWrittenText(std::string& text);

}  // namespace bbs
