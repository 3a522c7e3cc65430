#include "common/text.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "common/error.h"

namespace bbs {
namespace {

[[noreturn]] void RaiseIllegal() { Raise(ErrorNumber::kIllegalFunctionCall); }

// Eight bytes as one number, the first byte lowest.
std::uint64_t LowByteFirst(const char* bytes) {
  const auto byte = [bytes](int n) -> std::uint64_t {
    return static_cast<unsigned char>(bytes[n]);
  };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24 | byte(4) << 32 | byte(5) << 40 |
         byte(6) << 48 | byte(7) << 56;
}

}  // namespace

std::string Left(std::string_view text, int n) {
  if (n < 0) RaiseIllegal();
  return std::string(text.substr(0, static_cast<std::size_t>(n)));
}

std::string Right(std::string_view text, int n) {
  if (n < 0) RaiseIllegal();
  std::size_t count = std::min(text.size(), static_cast<std::size_t>(n));
  return std::string(text.substr(text.size() - count));
}

std::string Middle(std::string_view text, int start, int n) {
  if (start < 1 || n < 0) RaiseIllegal();
  std::size_t offset = static_cast<std::size_t>(start) - 1;
  if (offset >= text.size()) return {};
  return std::string(text.substr(offset, static_cast<std::size_t>(n)));
}

// A text value holds at most kMaxTextLength bytes, so more copies are error 5 too.
std::string RepeatedCharacter(int n, char character) {
  if (n < 0 || static_cast<std::size_t>(n) > kMaxTextLength) RaiseIllegal();
  return std::string(static_cast<std::size_t>(n), character);
}

std::string Concatenate(std::string_view a, std::string_view b) {
  if (a.size() + b.size() > kMaxTextLength) RaiseIllegal();
  std::string joined(a);
  joined += b;
  return joined;
}

int CompareText(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    auto byte_a = static_cast<unsigned char>(a[i]);
    auto byte_b = static_cast<unsigned char>(b[i]);
    if (byte_a != byte_b) return byte_a < byte_b ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Eight bytes at a time: the fields trimmed are mostly padding (a name field
// of 31 bytes often ends in 20 blanks), and a byte at a time costs several
// times more.
std::string_view RightTrim(std::string_view text) {
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020;
  std::size_t end = text.size();
  for (; end >= 8; end -= 8) {
    // Zero bytes where the eight bytes are blanks, the last byte highest.
    const std::uint64_t differs = LowByteFirst(text.data() + end - 8) ^ kEightBlanks;
    if (differs != 0) return text.substr(0, end - std::countl_zero(differs) / 8);
  }
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  MakeUpperCase(upper);
  return upper;
}

void MakeUpperCase(std::string& text) {
  for (char& byte : text) byte = UpperCaseByte(byte);
}

std::int16_t TwoByteInteger(std::string_view text) {
  if (text.size() < 2) RaiseIllegal();
  auto low = static_cast<unsigned char>(text[0]);
  auto high = static_cast<unsigned char>(text[1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
}

int FirstCharacterCode(std::string_view text) {
  if (text.empty()) RaiseIllegal();
  return static_cast<unsigned char>(text[0]);
}

}  // namespace bbs
