/*
 * Converts between code points and UTF-8 bytes. Decoding takes the length and the first bits from
 * the lead byte, adds six bits for each continuation byte, and checks the value only once it is
 * complete. The caller's position moves after every check has passed, so a failed call can be
 * retried or skipped from the same place.
 */
#include "common/utf8.h"

namespace bbs {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

struct Lead {
  std::size_t length;  // bytes in the sequence
  char32_t bits;       // the lead byte's share of the code point
  char32_t least;      // the smallest code point of that length
};

std::optional<Lead> LeadOf(unsigned char byte) {
  if (byte < 0x80) return Lead{1, byte, 0};
  if ((byte & 0xE0) == 0xC0) return Lead{2, byte & 0x1Fu, 0x80};
  if ((byte & 0xF0) == 0xE0) return Lead{3, byte & 0x0Fu, 0x800};
  if ((byte & 0xF8) == 0xF0) return Lead{4, byte & 0x07u, 0x10000};
  // What is left is 0x80-0xBF, the continuation bytes, and 0xF8-0xFF, which begin no sequence.
  return std::nullopt;
}

}  // namespace

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& position) {
  if (position >= text.size()) return std::nullopt;
  const std::optional<Lead> lead = LeadOf(static_cast<unsigned char>(text[position]));
  if (!lead || text.size() - position < lead->length) return std::nullopt;
  char32_t code_point = lead->bits;
  for (std::size_t i = 1; i < lead->length; ++i) {
    const auto byte = static_cast<unsigned char>(text[position + i]);
    if (!IsContinuation(byte)) return std::nullopt;
    code_point = code_point << 6 | (byte & 0x3Fu);
  }
  const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  // The bytes C0 AF decode to 0x2F, below the 0x80 that two bytes must reach, and so are refused
  // as overlong.
  if (code_point < lead->least || surrogate || code_point > 0x10FFFF) return std::nullopt;
  position += lead->length;
  return code_point;
}

void AppendUtf8(std::string& text, char32_t code_point) {
  const auto put = [&text](char32_t bits) { text += static_cast<char>(bits); };
  if (code_point < 0x80) {
    put(code_point);
  } else if (code_point < 0x800) {
    // U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
    put(0xC0 | code_point >> 6);
    put(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    put(0xE0 | code_point >> 12);
    put(0x80 | (code_point >> 6 & 0x3F));
    put(0x80 | (code_point & 0x3F));
  } else {
    put(0xF0 | code_point >> 18);
    put(0x80 | (code_point >> 12 & 0x3F));
    put(0x80 | (code_point >> 6 & 0x3F));
    put(0x80 | (code_point & 0x3F));
  }
}

}  // namespace bbs
