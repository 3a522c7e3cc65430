/*
 * Checks how ReadArguments sorts a command line into a run, the help text, the version or a usage
 * error. Read puts the program name in front of the arguments it is given, and the tests compare
 * the action and the complaint that come back. Complaints are compared in full, so a change to
 * their wording has to be made here too.
 */
#include "tov/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bbs::tov {
namespace {

using Action = Arguments::Action;

Arguments Read(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "tov");
  return ReadArguments(static_cast<int>(arguments.size()), arguments.data());
}

TEST(ReadArgumentsTest, RunsWithoutAWeekdayOrWithOneTheGateCanMatch) {
  // A text counts by the number it begins with: "2,3" gives 2, "3rd" gives 3 and "7E0" is 7 with
  // an exponent of 0. The arguments "2" and "" are read as one text, which is still 2.
  const std::vector<std::vector<const char*>> lines = {
      {},      {""},    {"  "},    {"1"},   {"7"},   {" 2 "}, {"2.0"}, {"02"},
      {"&H2"}, {"&h2"}, {"2", ""}, {"7E0"}, {"2,3"}, {"3rd"},  // the number a text begins with
  };
  for (const auto& line : lines) {
    const Arguments arguments = Read(line);
    // line[0] must not be touched for the line without arguments, hence the "(none)".
    EXPECT_EQ(Action::kRun, arguments.action) << (line.empty() ? "(none)" : line[0]);
    EXPECT_EQ("", arguments.complaint);
  }
}

TEST(ReadArgumentsTest, HelpAndVersionOnlyAsTheOneArgument) {
  EXPECT_EQ(Action::kHelp, Read({"--help"}).action);
  EXPECT_EQ(Action::kHelp, Read({"-h"}).action);
  EXPECT_EQ(Action::kHelp, Read({"/?"}).action);
  EXPECT_EQ(Action::kVersion, Read({"--version"}).action);
  EXPECT_EQ("'--help' must be the only argument; see 'tov --help'",
            Read({"2", "--help"}).complaint);
  EXPECT_EQ("'--version' must be the only argument; see 'tov --help'",
            Read({"--version", "--version"}).complaint);
}

TEST(ReadArgumentsTest, AnythingElseIsAUsageErrorNamingTheArgument) {
  struct Case {
    std::vector<const char*> arguments;
    std::string complaint;
  };
  const std::string weekdays = " (1 = Sunday ... 7 = Saturday); see 'tov --help'";
  // A leading minus does not by itself make an option: "-1" is a weekday out of range, while "-"
  // and "-V" are unknown options. With "2" before "-n" the complaint names the option, not the
  // joined text.
  const Case cases[] = {
      {{"9"}, "invalid weekday '9'" + weekdays},
      {{"0"}, "invalid weekday '0'" + weekdays},
      {{"mon"}, "invalid weekday 'mon'" + weekdays},
      {{"2.5"}, "invalid weekday '2.5'" + weekdays},
      {{"2", "3"}, "invalid weekday '2 3'" + weekdays},  // one text, 23
      {{"-1"}, "invalid weekday '-1'" + weekdays},
      {{"1E999"}, "invalid weekday '1E999'" + weekdays},  // beyond any number
      {{"&HFFFF"}, "invalid weekday '&HFFFF'" + weekdays},
      {{"-V"}, "unknown option '-V'; see 'tov --help'"},
      {{"--dry-run"}, "unknown option '--dry-run'; see 'tov --help'"},
      {{"-"}, "unknown option '-'; see 'tov --help'"},
      {{"2", "-n"}, "unknown option '-n'; see 'tov --help'"},
  };
  for (const Case& c : cases) {
    const Arguments arguments = Read(c.arguments);
    EXPECT_EQ(Action::kUsageError, arguments.action) << c.complaint;
    EXPECT_EQ(c.complaint, arguments.complaint);
  }
}

}  // namespace
}  // namespace bbs::tov
