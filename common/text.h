// Operations on text values: byte strings of 0 to 32767 bytes of code page 437.
// Every argument outside its range raises 5 (illegal function call). Code
// that needs the right-trim or the case fold calls it here rather than
// spelling it again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bbs {

inline constexpr std::size_t kMaxTextLength = 32767;

// Right-trim: the text without its trailing blanks (byte 32 only). The
// result is a view of `text`, valid as long as the bytes it was given.
std::string_view RightTrim(std::string_view text);
// The case fold: a-z become A-Z; every other byte stays.
constexpr char UpperCaseByte(char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
}
// The case fold of every byte of `text`, in place.
void MakeUpperCase(std::string& text);
// Signed 16-bit value of the first two bytes, low byte first.
std::int16_t TwoByteInteger(std::string_view text);

}  // namespace bbs
