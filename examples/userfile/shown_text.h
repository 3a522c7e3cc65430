// How userfile shows the bytes of a name or city on a UTF-8 terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bbs::userfile {

// Code page 437 as UTF-8, except that each control byte (below 32, and 127)
// is shown as \xNN, so that nothing in a record moves the cursor.
std::string Shown(std::string_view code_page_437);

// A name or city field as shown: without its trailing blanks and zero bytes
// (the zero bytes that a short record lacks, or a city that tov reads back
// empty).
std::string ShownField(std::string_view field);

// The columns a shown text takes: one per character.
std::size_t ShownWidth(std::string_view utf8);

}  // namespace bbs::userfile
