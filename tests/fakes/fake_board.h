// What a unit test gives one run of either program before its own stand-ins:
// the fake file system, the clock at Wednesday 12-20-1989 02:01:37, and a
// console on `display` that sounds nothing.
#pragma once

#include <memory>

#include "common/clock.h"
#include "common/console.h"
#include "common/speaker.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_file_system.h"

namespace bbs {

struct FakeBoard {
  explicit FakeBoard(std::unique_ptr<Display> display = std::make_unique<NullDisplay>())
      : console(std::move(display), std::make_unique<SilentSpeaker>()) {
    CivilTime now;
    now.year = 1989;
    now.month = 12;
    now.day = 20;
    now.hour = 2;
    now.minute = 1;
    now.second = 37;
    clock.Set(now);
  }

  FakeFileSystem fs;
  FakeClock clock;
  Console console;
};

}  // namespace bbs
