// Standard error led into a pipe while the object lives: what the code under
// test tells there is taken with Drain().
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/fakes/pipe_capture.h"

namespace bbs {

class StandardErrorCapture {
 public:
  StandardErrorCapture() : saved_(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    dup2(pipe_.write_fd(), STDERR_FILENO);
  }
  ~StandardErrorCapture() {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

  // Every byte told since the last call.
  std::string Drain() { return pipe_.Drain(); }

 private:
  PipeCapture pipe_;
  int saved_;
};

}  // namespace bbs
