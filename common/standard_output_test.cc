/*
 * Points the process's real standard output at a pipe, a full device or nothing, prints through
 * it, and checks the status, the text and the notice. The inner blocks set the order: standard
 * output is put back when they end, before anything is compared, so a failed expectation can still
 * be reported there.
 */
#include "common/standard_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/fakes/pipe_capture.h"
#include "tests/fakes/standard_error_capture.h"

namespace bbs {
namespace {

constexpr ProgramName kTov{"tov", "TOV"};

// Standard output led to the descriptor `into` while the object lives (-1:
// standard output closed).
class StandardOutputLed {
 public:
  // The copy is taken before dup2 or close gives up the original, and the flush sends text already
  // buffered to the old output.
  explicit StandardOutputLed(int into) : saved_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    if (into >= 0) {
      dup2(into, STDOUT_FILENO);
    } else {
      close(STDOUT_FILENO);
    }
  }
  ~StandardOutputLed() {
    std::fflush(stdout);
    // A failed write leaves the stream's error mark set, and putting the descriptor back does not
    // clear it.
    std::clearerr(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  StandardOutputLed(const StandardOutputLed&) = delete;
  StandardOutputLed& operator=(const StandardOutputLed&) = delete;

 private:
  int saved_;
};

TEST(PrintOnStandardOutputTest, TextThatArrivesEndsWell) {
  PipeCapture output;
  StandardErrorCapture standard_error;
  ExitStatus status;
  {
    StandardOutputLed led(output.write_fd());
    status = PrintOnStandardOutput(kTov, "tov 3.2\n");
  }
  EXPECT_EQ(ExitStatus::kOk, status);
  EXPECT_EQ("tov 3.2\n", output.Drain());
  EXPECT_EQ("", standard_error.Drain());
}

// As the standard tools do: the system's reason, and status 1.
TEST(PrintOnStandardOutputTest, TextThatCannotBeWrittenIsAWriteError) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  struct Case {
    int into;
    std::string told;
  };
  const Case cases[] = {
      {full, "tov: write error: No space left on device\n"},
      {-1, "tov: write error: Bad file descriptor\n"},
  };
  StandardErrorCapture standard_error;
  for (const Case& c : cases) {
    ExitStatus status;
    {
      StandardOutputLed led(c.into);
      status = PrintOnStandardOutput(kTov, "Usage: tov [WEEKDAY]\n");
    }
    EXPECT_EQ(ExitStatus::kTrapped, status) << c.told;
    EXPECT_EQ(c.told, standard_error.Drain());
  }
  close(full);
}

}  // namespace
}  // namespace bbs
