// Code page 437, the PC character set of the user file's names and cities:
// bytes 0-127 are ASCII, bytes 128-255 accented letters, Greek letters,
// symbols and box drawing. Conversions between it and UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bbs::userfile {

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

// "'ł' (U+0142) has no code page 437 form", or "invalid UTF-8 (byte 0xE9)".
std::string Describe(const Unconvertible& fault, std::string_view utf8);

// Every byte as its character in UTF-8.
std::string ToUtf8(std::string_view code_page_437);

}  // namespace bbs::userfile
