#pragma once

#include <string>

namespace bbs {

// Command-line text: the arguments joined by single blanks (at most 127
// bytes), leading blanks removed, a-z upper-cased, trailing blanks kept.
std::string CommandLineText(int argc, const char* const* argv);

}  // namespace bbs
