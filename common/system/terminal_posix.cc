// What the terminal display and the speaker ask of a POSIX terminal
// (terminal.h): its size and the writing of its bytes.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "common/terminal.h"

namespace bbs {

bool IsTerminalStream(int fd) { return isatty(fd) == 1; }

// The terminal's size; 80 x 25 when it cannot be told.
TerminalSize TerminalDisplay::QuerySize() const {
  winsize window{};
  if (ioctl(fd_, TIOCGWINSZ, &window) != 0 || window.ws_row == 0 || window.ws_col == 0) {
    return {};
  }
  return {window.ws_row, window.ws_col};
}

void WriteToTerminal(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;  // a signal the run notes
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace bbs
