// How userfile shows the bytes of a name or city on a UTF-8 terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bbs::userfile {

// A name or city field as shown (ShownText, common/shown_name.h): without its trailing blanks and
// zero bytes (the zero bytes that a short record lacks, or a city that tov reads back empty).
std::string ShownField(std::string_view field);

// The columns a shown text takes: one per character.
std::size_t ShownWidth(std::string_view utf8);

}  // namespace bbs::userfile
