// The tests' stand-in for the command interpreter COMSPEC names, for a system
// whose own sort orders by locale (Windows) or that has none (Wine):
// `stand_in_interpreter /C TEXT` runs TEXT as the built-in interpreter does,
// so its sort orders lines as the built-in one does. Words after /C are
// joined by blanks, as the interpreter's command line holds them.
#include <string>

#include "common/command_run.h"
#include "common/file_system.h"

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) != "/C") return 2;
  std::string text;
  for (int word = 2; word < argc; ++word) {
    if (word > 2) text.append(" ");
    text.append(argv[word]);
  }
  bbs::BuiltInInterpreter interpreter(bbs::RealFileSystem());
  try {
    interpreter.Run(text);
  } catch (const bbs::Failure&) {
    return 1;
  }
  return interpreter.LastFailure() ? 1 : 0;
}
