// Standard error: the programs' one way to it. Each notice is one line, told
// at once; whether it is told depends on who else can see the run's end.
#pragma once

#include <string_view>

namespace bbs {

class Console;

// Who a notice is for.
enum class Audience {
  // Told only when the console reaches no terminal: nobody sees the screen.
  kWhenScreenUnseen,
  // Told on a terminal too.
  kAlways,
};

// Writes `line` and a line end on standard error, when `audience` asks for it
// with `console` as it is. Never raises.
void TellOnStandardError(const Console& console, Audience audience, std::string_view line);

// The same for a line told where no console is (a refused command line, a
// dry run's output): always.
void TellOnStandardError(std::string_view line);

}  // namespace bbs
