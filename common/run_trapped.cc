/*
 * Runs a program's steps inside two nested try blocks, the inner one feeding the trap and the
 * outer one the fatal end.
 */
#include "common/run_trapped.h"

#include <new>

#include "common/interrupts.h"

namespace bbs {

ExitStatus RunTrapped(const std::function<ExitStatus()>& steps,
                      const std::function<ExitStatus(const Failure&)>& trap,
                      const std::function<ExitStatus(const Failure&)>& fatal) {
  try {
    // An exception thrown by a handler skips its sibling handlers, so what trap throws is caught
    // only by the outer try.
    try {
      return steps();
    } catch (const Failure& failure) {
      return trap(failure);
    } catch (const std::bad_alloc&) {
      return trap(Failure(ErrorNumber::kOutOfMemory));
    }
  } catch (const Failure& inner) {
    return fatal(inner);
  } catch (const FailureInTrap& inner) {
    return fatal(inner.failure);
  } catch (const Interrupt&) {
    return ExitStatus::kInterrupted;
  }
}

}  // namespace bbs
