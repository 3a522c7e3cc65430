// A pipe standing in for the terminal: code under test writes to write_fd(),
// the test takes what arrived with Drain().
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace bbs {

class PipeCapture {
 public:
  PipeCapture() {
    if (pipe(fds_) == 0) fcntl(fds_[0], F_SETFL, O_NONBLOCK);
  }
  ~PipeCapture() {
    close(fds_[0]);
    close(fds_[1]);
  }
  PipeCapture(const PipeCapture&) = delete;
  PipeCapture& operator=(const PipeCapture&) = delete;

  int write_fd() const { return fds_[1]; }

  // Every byte written since the last call.
  std::string Drain() {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = read(fds_[0], buffer, sizeof buffer)) > 0;) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }

 private:
  int fds_[2] = {-1, -1};
};

}  // namespace bbs
