/*
 * Turns stored name and city bytes into printable UTF-8 and counts the columns the result takes.
 */
#include "examples/userfile/shown_text.h"

#include <cstdio>

#include "common/code_page_437.h"

namespace bbs::userfile {

std::string Shown(std::string_view code_page_437) {
  std::string shown;
  for (char byte : code_page_437) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 32 || code == 127) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", code);
      shown += escape;
    } else {
      shown += ToUtf8(std::string_view(&byte, 1));
    }
  }
  return shown;
}

std::string ShownField(std::string_view field) {
  // A field of blanks and zero bytes gives npos, and npos + 1 wraps to 0, so the result is empty.
  return Shown(field.substr(0, field.find_last_not_of(std::string_view(" \0", 2)) + 1));
}

std::size_t ShownWidth(std::string_view utf8) {
  std::size_t width = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted: "ü" is two bytes, one
  // column.
  for (char byte : utf8) width += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return width;
}

}  // namespace bbs::userfile
