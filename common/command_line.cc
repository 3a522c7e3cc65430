#include "common/command_line.h"

#include <algorithm>

#include "common/text.h"

namespace bbs {
namespace {

// The most bytes of argument text the system hands a program.
constexpr std::size_t kMaxCommandLineBytes = 127;

}  // namespace

std::string CommandLineText(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  line.resize(std::min(line.size(), kMaxCommandLineBytes));
  line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
  MakeUpperCase(line);
  return line;
}

}  // namespace bbs
