#include "common/code_page_437.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "common/utf8.h"

namespace bbs {
namespace {

// The characters of bytes 128 to 255, eight to a row.
// clang-format off
constexpr std::array<char32_t, 128> kUpperHalf{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80 Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88 ê ë è ï î ì Ä Å
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90 É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98 ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0 á í ó ú ñ Ñ ª º
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8 ¿ ⌐ ¬ ½ ¼ ¡ « »
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0 ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8 ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0 └ ┴ ┬ ├ ─ ┼ ╞ ╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8 ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0 ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8 ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0 α ß Γ π Σ σ µ τ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8 Φ Θ Ω δ ∞ φ ε ∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0 ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8 ° ∙ · √ ⁿ ² ■ no-break space
};
// clang-format on

// The UTF-8 form of each character of the upper half, made at compile time.
struct Utf8Form {
  char bytes[3] = {};  // every character of the upper half is below U+10000
  std::size_t length = 0;
};

constexpr Utf8Form EncodeUtf8(char32_t code_point) {
  Utf8Form form;
  if (code_point < 0x800) {
    form.bytes[0] = static_cast<char>(0xC0 | code_point >> 6);
    form.bytes[1] = static_cast<char>(0x80 | (code_point & 0x3F));
    form.length = 2;
  } else {
    form.bytes[0] = static_cast<char>(0xE0 | code_point >> 12);
    form.bytes[1] = static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    form.bytes[2] = static_cast<char>(0x80 | (code_point & 0x3F));
    form.length = 3;
  }
  return form;
}

constexpr std::array<Utf8Form, 128> kUpperHalfUtf8 = [] {
  std::array<Utf8Form, 128> forms{};
  for (std::size_t i = 0; i < forms.size(); ++i) forms[i] = EncodeUtf8(kUpperHalf[i]);
  return forms;
}();

bool HoldsOnlyAscii(std::string_view text) {
  return std::none_of(text.begin(), text.end(),
                      [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t position = 0; position < text.size();) {
    if (!DecodeUtf8(text, position)) return false;
  }
  return true;
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

}  // namespace

char32_t UnicodeOf(unsigned char byte) { return byte < 0x80 ? byte : kUpperHalf[byte - 0x80]; }

std::optional<unsigned char> CodePage437ByteOf(char32_t code_point) {
  if (code_point < 0x80) return static_cast<unsigned char>(code_point);
  const auto found = std::find(kUpperHalf.begin(), kUpperHalf.end(), code_point);
  if (found == kUpperHalf.end()) return std::nullopt;
  return static_cast<unsigned char>(0x80 + (found - kUpperHalf.begin()));
}

CodePage437Text ToCodePage437(std::string_view utf8) {
  CodePage437Text text;
  text.bytes.reserve(utf8.size());
  for (std::size_t position = 0; position < utf8.size();) {
    const std::size_t start = position;
    const std::optional<char32_t> code_point = DecodeUtf8(utf8, position);
    const std::optional<unsigned char> byte =
        code_point ? CodePage437ByteOf(*code_point) : std::nullopt;
    if (!byte) {
      text.fault = Unconvertible{start, code_point};
      break;
    }
    text.bytes += static_cast<char>(*byte);
  }
  return text;
}

std::string CharacterName(char32_t code_point) {
  std::string character;
  AppendUtf8(character, code_point);
  return "'" + character + "' (U+" + Hex(code_point, 4) + ")";
}

std::string Describe(const Unconvertible& fault, std::string_view utf8) {
  if (!fault.code_point) {
    return "invalid UTF-8 (byte 0x" + Hex(static_cast<unsigned char>(utf8[fault.offset]), 2) + ")";
  }
  return CharacterName(*fault.code_point) + " has no code page 437 form";
}

std::string_view Utf8OfUpperByte(unsigned char byte) {
  const Utf8Form& form = kUpperHalfUtf8[byte - 0x80];
  return std::string_view(form.bytes, form.length);
}

bool LooksLikeUtf8(std::string_view bytes) { return !HoldsOnlyAscii(bytes) && IsValidUtf8(bytes); }

std::optional<Unconvertible> ConvertHandWrittenText(std::string& text) {
  if (!LooksLikeUtf8(text)) return std::nullopt;
  CodePage437Text converted = ToCodePage437(text);
  if (converted.fault) return converted.fault;
  text = std::move(converted.bytes);
  return std::nullopt;
}

std::string ToUtf8(std::string_view code_page_437) {
  std::string utf8;
  utf8.reserve(code_page_437.size());
  for (char byte : code_page_437) AppendUtf8(utf8, UnicodeOf(static_cast<unsigned char>(byte)));
  return utf8;
}

}  // namespace bbs
