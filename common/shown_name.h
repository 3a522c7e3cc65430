// Texts as a line of standard error shows them, in UTF-8.
//
// A file name as it stands when every
// byte is printable ASCII and it neither begins nor ends with a blank, else
// in single quotes with each byte outside printable ASCII as \xNN, so that
// the operator sees where the name begins and ends. A name is never trimmed.
//   ShownName("USERS") == "USERS"
//   ShownName("USERS ") == "'USERS '"
//   ShownName("\xEF\xBB\xBFUSERS") == "'\\xEF\\xBB\\xBFUSERS'"
#pragma once

#include <string>
#include <string_view>

namespace bbs {

std::string ShownName(std::string_view name);

// A name or city of the user file (code page 437) in UTF-8, each control
// byte (below 32, and 127) as \xNN, so that nothing in a record moves the
// cursor:
//   ShownText("Z\x9ARICH") == "ZÜRICH"
//   ShownText("A\x1F") == "A\\x1F"
std::string ShownText(std::string_view code_page_437);

// A text the operator typed (a line of a file written by hand, a variable of
// the environment) as it was read: valid UTF-8 stays as it is, any other text
// is taken as code page 437 (as ConvertHandWrittenText takes it); control
// bytes as in ShownText.
std::string ShownTypedText(std::string_view text);

}  // namespace bbs
