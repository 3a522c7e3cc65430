// Operations on text values: byte strings of 0 to 32767 bytes of code page 437.
// Every argument outside its range raises 5 (illegal function call).
//
// This is the complete set of the text operations, the right-trim and the
// case fold among them: code that needs one of these rules calls it here
// rather than spelling it again. Some are called by neither program today
// (Left, Right, Middle, RepeatedCharacter, Concatenate, CompareText,
// FirstCharacterCode); they stay, so that the set is whole and tested.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bbs {

inline constexpr std::size_t kMaxTextLength = 32767;

std::string Left(std::string_view text, int n);
std::string Right(std::string_view text, int n);
// n bytes from 1-based position start; fewer when the text ends first.
std::string Middle(std::string_view text, int start, int n);
std::string RepeatedCharacter(int n, char character);
// Raises 5 when the result would exceed kMaxTextLength.
std::string Concatenate(std::string_view a, std::string_view b);
// Unsigned bytes from the first; a beginning of the other is less. <0, 0, >0.
int CompareText(std::string_view a, std::string_view b);
// Right-trim: the text without its trailing blanks (byte 32 only). The
// result is a view of `text`, valid as long as the bytes it was given.
std::string_view RightTrim(std::string_view text);
// The case fold: a-z become A-Z; every other byte stays.
constexpr char UpperCaseByte(char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
}
std::string UpperCase(std::string_view text);
// The same in place.
void MakeUpperCase(std::string& text);
// Signed 16-bit value of the first two bytes, low byte first.
std::int16_t TwoByteInteger(std::string_view text);
int FirstCharacterCode(std::string_view text);

}  // namespace bbs
