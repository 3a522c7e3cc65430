// A temporary file standing in for the terminal: code under test writes to
// write_fd(), the test takes what arrived with Drain(). A file rather than a
// pipe, so that the same works on every system the tests run on.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

namespace bbs {

class PipeCapture {
 public:
  PipeCapture() : file_(std::tmpfile()), fd_(file_ != nullptr ? fileno(file_) : -1) {}
  ~PipeCapture() {
    if (file_ != nullptr) std::fclose(file_);
  }
  PipeCapture(const PipeCapture&) = delete;
  PipeCapture& operator=(const PipeCapture&) = delete;

  int write_fd() const { return fd_; }

  // Every byte written since the last call; the writer goes on where it was.
  std::string Drain() {
    std::string bytes;
    const auto written_to = lseek(fd_, 0, SEEK_CUR);
    lseek(fd_, read_to_, SEEK_SET);
    char buffer[4096];
    for (int n; (n = static_cast<int>(read(fd_, buffer, sizeof buffer))) > 0;) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    read_to_ = lseek(fd_, 0, SEEK_CUR);
    lseek(fd_, written_to, SEEK_SET);
    return bytes;
  }

 private:
  std::FILE* file_;
  int fd_;
  decltype(lseek(0, 0, SEEK_CUR)) read_to_ = 0;
};

}  // namespace bbs
