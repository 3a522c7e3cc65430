/*
 * Makes raw bytes readable on a line of text, writing those that could move the cursor or go
 * unseen as \xNN. No state is shared: each call builds a new string byte by byte. File names are
 * tested whole first and quoted only if that fails; typed text takes one of two paths, by its
 * encoding.
 */
#include "common/shown_name.h"

#include <algorithm>
#include <cstdio>

#include "common/code_page_437.h"

namespace bbs {
namespace {

bool Printable(char byte) { return byte >= ' ' && byte <= '~'; }

bool IsControl(char byte) {
  // Where char is signed, 0x9A would be negative without the cast and count as below 32.
  const auto code = static_cast<unsigned char>(byte);
  return code < 32 || code == 127;
}

void AppendEscape(std::string& shown, char byte) {
  // Exactly backslash, x, two digits and the closing zero.
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(byte));
  shown += escape;
}

// UTF-8 with its control bytes escaped.
std::string EscapedControls(std::string_view utf8) {
  std::string shown;
  // Going bytewise cannot split a character: UTF-8 multibyte sequences use only bytes from 128 up.
  for (char byte : utf8) {
    if (IsControl(byte)) {
      AppendEscape(shown, byte);
    } else {
      shown += byte;
    }
  }
  return shown;
}

bool ShownPlain(std::string_view name) {
  // front() and back() need a nonempty name.
  if (name.empty()) return true;
  if (name.front() == ' ' || name.back() == ' ') return false;
  return std::all_of(name.begin(), name.end(), Printable);
}

}  // namespace

std::string ShownName(std::string_view name) {
  if (ShownPlain(name)) return std::string(name);
  std::string shown = "'";
  for (char byte : name) {
    if (Printable(byte)) {
      shown += byte;
      continue;
    }
    AppendEscape(shown, byte);
  }
  return shown + "'";
}

std::string ShownText(std::string_view code_page_437) {
  std::string shown;
  for (char byte : code_page_437) {
    const auto code = static_cast<unsigned char>(byte);
    if (IsControl(byte)) {
      AppendEscape(shown, byte);
    } else if (code >= 128) {
      shown += Utf8OfUpperByte(code);
    } else {
      shown += byte;
    }
  }
  return shown;
}

std::string ShownTypedText(std::string_view text) {
  // "f\x81nf" is not valid UTF-8, so 0x81 goes through the code page table and shows as ü.
  return LooksLikeUtf8(text) ? EscapedControls(text) : ShownText(text);
}

}  // namespace bbs
