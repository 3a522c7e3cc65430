// What a unit test gives one run of either program before its own stand-ins:
// the fake file system, the clock at Wednesday 12-20-1989 02:01:37, and a
// console on `display` that sounds nothing; or a board whose drawing is
// witnessed.
#pragma once

#include <memory>

#include "common/clock.h"
#include "common/console.h"
#include "common/platform.h"
#include "common/speaker.h"
#include "tests/fakes/drawn_picture.h"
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

// The fake board whose console draws only what DrawNow draws, and whose file
// system and interpreter are seen through a PictureWitness.
struct DrawingBoard : FakeBoard {
  explicit DrawingBoard(DrawnNowOnlyDisplay* shown = new DrawnNowOnlyDisplay)
      : FakeBoard(std::unique_ptr<Display>(shown)), display(shown) {}

  DrawnNowOnlyDisplay* display;
  PictureWitness witness{fs, *display};
  Platform platform{witness, clock, console, witness};
};

}  // namespace bbs
