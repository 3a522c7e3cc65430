/*
 * Prepares fields for display and counts their columns.
 */
#include "examples/userfile/shown_text.h"

#include "common/shown_name.h"

namespace bbs::userfile {

std::string ShownField(std::string_view field) {
  // A field of nothing but padding gives npos, and npos + 1 wraps to 0: an empty text.
  return ShownText(field.substr(0, field.find_last_not_of(std::string_view(" \0", 2)) + 1));
}

std::size_t ShownWidth(std::string_view utf8) {
  std::size_t width = 0;
  for (char byte : utf8) width += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return width;
}

}  // namespace bbs::userfile
