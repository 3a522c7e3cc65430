// The shape of every program run: its steps, the program's one error trap,
// and the fatal end for a failure that comes while the trap itself runs.
#pragma once

#include <functional>

#include "common/error.h"

namespace bbs {

// A failure that must not be trapped again: one raised while the error trap
// itself runs, or in work that stands for the trap (tov's writing of its
// default parameter file). The run ends with the fatal error report.
struct FailureInTrap {
  Failure failure;
};

// Runs `steps` and returns their status. A Failure they raise, or memory
// running out (as error 7, kOutOfMemory), goes to `trap`, whose status ends
// the run. A Failure raised by the trap, or a FailureInTrap thrown by the
// steps, goes to `fatal` instead. An Interrupt (common/interrupts.h), from
// the steps or the trap, ends the run with kInterrupted: the steps tidy up
// before they let it go on.
ExitStatus RunTrapped(const std::function<ExitStatus()>& steps,
                      const std::function<ExitStatus(const Failure&)>& trap,
                      const std::function<ExitStatus(const Failure&)>& fatal);

}  // namespace bbs
