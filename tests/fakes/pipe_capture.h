// A temporary file standing in for the terminal: code under test writes to
// write_fd(), the test takes what arrived with Drain(). A file rather than a
// pipe, so that the same works on every system the tests run on. Made by
// mkstemp, which creates a name of its own: the Windows runtime's tmpfile()
// deletes the unique file it made and opens the name again, so two test
// programs running at once could share one file (and lose what they wrote).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace bbs {

class PipeCapture {
 public:
  PipeCapture()
      : path_((std::filesystem::temp_directory_path() / "bbs-capture-XXXXXX").string()),
        fd_(mkstemp(path_.data())) {}
  ~PipeCapture() {
    if (fd_ < 0) return;
    close(fd_);
    std::remove(path_.c_str());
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
  std::string path_;
  int fd_;
  decltype(lseek(0, 0, SEEK_CUR)) read_to_ = 0;
};

}  // namespace bbs
