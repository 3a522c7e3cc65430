#include "common/text.h"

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

// Eight bytes at a time: the fields trimmed are mostly padding (a name field
// of 31 bytes often ends in 20 blanks).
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

void MakeUpperCase(std::string& text) {
  for (char& byte : text) byte = UpperCaseByte(byte);
}

std::int16_t TwoByteInteger(std::string_view text) {
  if (text.size() < 2) RaiseIllegal();
  auto low = static_cast<unsigned char>(text[0]);
  auto high = static_cast<unsigned char>(text[1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
}

}  // namespace bbs
