/*
 * Drives RunTrapped with steps that return, raise or throw, and checks which handler ran, with
 * which failure, and what status came back. A table covers the routing, including a trap that
 * itself throws. A separate test checks that the failure's file name reaches the trap.
 */
#include "common/run_trapped.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "common/interrupts.h"

namespace bbs {
namespace {

Failure FailureOf(ErrorNumber number) { return Failure(number, "USERS"); }

// Which handler got which failure, and the status the run ended with.
TEST(RunTrappedTest, EachFailureGoesToItsHandler) {
  struct Case {
    std::string name;
    std::function<ExitStatus()> steps;
    std::function<void()> trap_raises;  // does nothing: the trap returns kTrapped
    ExitStatus status;
    std::vector<std::string> handled;  // "trap N" and "fatal N", in order
  };
  // Lambdas that only throw spell out their return type: it would otherwise be deduced as void,
  // which a function returning ExitStatus cannot hold.
  const std::vector<Case> cases = {
      {"steps that end", [] { return ExitStatus::kOk; }, [] {}, ExitStatus::kOk, {}},
      {"steps that end by their own status",
       [] { return ExitStatus::kTrapped; },
       [] {},
       ExitStatus::kTrapped,
       {}},
      {"a failure",
       []() -> ExitStatus { Raise(ErrorNumber::kDiskFull); },
       [] {},
       ExitStatus::kTrapped,
       {"trap 61"}},
      {"memory running out",
       []() -> ExitStatus { throw std::bad_alloc(); },
       [] {},
       ExitStatus::kTrapped,
       {"trap 7"}},
      {"a failure in the trap",
       []() -> ExitStatus { Raise(ErrorNumber::kDiskFull); },
       [] { Raise(ErrorNumber::kPathFileAccessError); },
       ExitStatus::kFatal,
       {"trap 61", "fatal 75"}},
      {"a failure in work that stands for the trap",
       []() -> ExitStatus { throw FailureInTrap{FailureOf(ErrorNumber::kPermissionDenied)}; },
       [] {},
       ExitStatus::kFatal,
       {"fatal 70"}},
      {"an interrupt: neither trap nor fatal end",
       []() -> ExitStatus { throw Interrupt{2}; },
       [] {},
       ExitStatus::kInterrupted,
       {}},
      {"an interrupt while the trap runs",
       []() -> ExitStatus { Raise(ErrorNumber::kDiskFull); },
       [] { throw Interrupt{15}; },
       ExitStatus::kInterrupted,
       {"trap 61"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> handled;
    const ExitStatus status = RunTrapped(
        c.steps,
        [&](const Failure& failure) {
          // The entry is recorded before trap_raises may throw, so a trap that fails still shows:
          // disk full and then error 75 give "trap 61", "fatal 75".
          handled.push_back("trap " + std::to_string(AsInt(failure.number())));
          c.trap_raises();
          return ExitStatus::kTrapped;
        },
        [&](const Failure& failure) {
          handled.push_back("fatal " + std::to_string(AsInt(failure.number())));
          return ExitStatus::kFatal;
        });
    EXPECT_EQ(c.status, status);
    // Comparing the whole list also catches a handler that runs when it should not, as with an
    // interrupt in the steps, where the list must stay empty.
    EXPECT_EQ(c.handled, handled);
  }
}

TEST(RunTrappedTest, TheTrapGetsTheFailureWithItsFile) {
  // The trap takes the failure RunTrapped caught, not one rebuilt from its number, so the file
  // name given here is still there.
  const Failure raised = FailureOf(ErrorNumber::kDiskFull);
  RunTrapped([&]() -> ExitStatus { throw raised; },
             [&](const Failure& failure) {
               EXPECT_EQ("USERS", failure.file());
               return ExitStatus::kTrapped;
             },
             [](const Failure&) { return ExitStatus::kFatal; });
}

}  // namespace
}  // namespace bbs
