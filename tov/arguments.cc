#include "tov/arguments.h"

#include <cctype>
#include <cmath>
#include <span>
#include <string_view>
#include <utility>

#include "common/command_line.h"
#include "common/error.h"
#include "common/numbers.h"

namespace bbs::tov {
namespace {

using Action = Arguments::Action;

constexpr std::string_view kSeeHelp = "; see 'tov --help'";

bool IsHelp(std::string_view argument) {
  return argument == "--help" || argument == "-h" || argument == "/?";
}

bool IsVersion(std::string_view argument) { return argument == "--version"; }

bool IsDryRun(std::string_view argument) { return argument == "--dry-run" || argument == "-n"; }

// An argument that begins with '-' is an option, unless a digit follows:
// "-1" is a (negative) weekday.
bool IsOption(std::string_view argument) {
  return argument.size() >= 1 && argument[0] == '-' &&
         !(argument.size() >= 2 && std::isdigit(static_cast<unsigned char>(argument[1])));
}

// The weekday gate compares the text's value with a weekday number, 1 to 7:
// any other value, or one that cannot be computed, could never match.
bool IsWeekday(const std::string& command_line) {
  try {
    const double value = NumericValue(command_line);
    return value >= 1 && value <= 7 && value == std::floor(value);
  } catch (const Failure&) {
    return false;
  }
}

Arguments UsageError(std::string complaint) {
  return {Action::kUsageError, {}, std::move(complaint)};
}

}  // namespace

Arguments ReadArguments(int argc, const char* const* argv) {
  std::span<const char* const> arguments(argv + 1, argc > 1 ? argc - 1 : 0);
  if (arguments.size() == 1 && IsHelp(arguments[0])) return {Action::kHelp, {}, {}};
  if (arguments.size() == 1 && IsVersion(arguments[0])) return {Action::kVersion, {}, {}};
  const bool dry_run = !arguments.empty() && IsDryRun(arguments[0]);
  // The run's arguments, after argv[skipped], which stands where the
  // program's name would.
  const int skipped = dry_run ? 1 : 0;
  arguments = arguments.subspan(static_cast<std::size_t>(skipped));
  for (std::string_view argument : arguments) {
    if (!IsOption(argument)) continue;
    const std::string quoted = std::string("'").append(argument).append("'");
    if (IsHelp(argument) || IsVersion(argument)) {
      return UsageError(quoted + " must be the only argument" + std::string(kSeeHelp));
    }
    if (IsDryRun(argument)) {
      return UsageError(quoted + " must be the first argument" + std::string(kSeeHelp));
    }
    return UsageError("unknown option " + quoted + std::string(kSeeHelp));
  }
  const std::string command_line = CommandLineText(argc - skipped, argv + skipped);
  if (command_line.empty() || IsWeekday(command_line)) {
    return {dry_run ? Action::kDryRun : Action::kRun, command_line, {}};
  }
  std::string typed;  // the arguments as given
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) typed += ' ';
    typed += arguments[i];
  }
  return UsageError("invalid weekday '" + typed + "' (1 = Sunday ... 7 = Saturday)" +
                    std::string(kSeeHelp));
}

}  // namespace bbs::tov
