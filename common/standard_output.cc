/*
 * Prints a text on standard output and turns a failed write or flush into a notice and an exit
 * status.
 */
#include "common/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace bbs {

ExitStatus PrintOnStandardOutput(const ProgramName& program, std::string_view text) {
  // Cleared so that an earlier call's code is not told as this failure's reason.
  errno = 0;
  const bool written =
      std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  if (written) return ExitStatus::kOk;
  const int code = errno;
  TellOnStandardError(program, code == 0 ? std::string("write error")
                                         : "write error: " + std::string(std::strerror(code)));
  return ExitStatus::kTrapped;
}

}  // namespace bbs
