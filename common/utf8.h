// UTF-8, the encoding of the text tables and of what userfile shows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bbs {

// The code point whose bytes begin at `position`, which then moves past them.
// Nothing, with `position` left where it was, when the bytes there are not
// UTF-8: a stray continuation byte, a sequence cut short, an overlong form, a
// surrogate or a value above U+10FFFF.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& position);

// Appends the UTF-8 bytes of a code point (one of U+10FFFF or below).
void AppendUtf8(std::string& text, char32_t code_point);

}  // namespace bbs
