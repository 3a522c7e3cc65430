// What tov's command line asks for, decided before anything is read, written
// or painted: a run, a dry run, the help text, the version, or a usage error.
//
// A run takes at most a weekday: the command-line text (common/command_line.h)
// whose numeric value is a whole number from 1 (Sunday) to 7 (Saturday), such
// as "2", " 2 ", "2.0", "02" or "&H2"; an empty text runs on every day.
// "--dry-run" or "-n" as the first argument asks for a dry run of the run the
// arguments after it give ("-n", "-n 2"). "--help", "-h" and "/?" ask for the
// help text, "--version" for the version, each only as the one argument.
#pragma once

#include <string>

namespace bbs::tov {

struct Arguments {
  enum class Action { kRun, kDryRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  // For kRun and kDryRun: the run's command-line text, without the dry-run
  // option.
  std::string command_line;
  // For kUsageError: the line for standard error (without the program's
  // name before it and its line end), naming the argument and pointing to
  // --help.
  std::string complaint;
};

// `argv` holds `argc` entries, the program name first.
Arguments ReadArguments(int argc, const char* const* argv);

}  // namespace bbs::tov
