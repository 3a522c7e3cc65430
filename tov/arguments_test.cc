/*
 * Checks how ReadArguments sorts a command line into a run, a dry run, help, version or a usage
 * error. Each test passes its words through Read, which builds the argument array, and compares
 * the action together with the command-line text or the complaint. Complaints are compared whole,
 * so a change of wording in ReadArguments must be made here too.
 */
#include "tov/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bbs::tov {
namespace {

using Action = Arguments::Action;

// ReadArguments skips the first entry as the program's name, so one is put in front; an empty list
// thus becomes a count of 1.
Arguments Read(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "tov");
  return ReadArguments(static_cast<int>(arguments.size()), arguments.data());
}

TEST(ReadArgumentsTest, RunsWithoutAWeekdayOrWithOneTheGateCanMatch) {
  const std::vector<std::vector<const char*>> lines = {
      {},      {""},    {"  "},    {"1"},   {"7"},   {" 2 "}, {"2.0"}, {"02"},
      {"&H2"}, {"&h2"}, {"2", ""}, {"7E0"}, {"2,3"}, {"3rd"},  // the number a text begins with
  };
  for (const auto& line : lines) {
    const Arguments arguments = Read(line);
    // The first word labels a failing case; an empty line has none, so line[0] must not be touched
    // there.
    EXPECT_EQ(Action::kRun, arguments.action) << (line.empty() ? "(none)" : line[0]);
    EXPECT_EQ("", arguments.complaint);
  }
}

// The option first, then what a run takes: the run's text is read without it.
TEST(ReadArgumentsTest, DryRunFirstThenWhatARunTakes) {
  struct Case {
    std::vector<const char*> arguments;
    std::string command_line;
  };
  // The expected texts show what joining does: leading blanks go, trailing ones stay, letters
  // become capitals, and an empty second word still adds its blank, so "2" and "" give "2 ".
  const Case cases[] = {
      {{"--dry-run"}, ""},   {{"-n"}, ""},           {{"-n", "2"}, "2"},
      {{"-n", " 2 "}, "2 "}, {{"-n", "&h2"}, "&H2"}, {{"-n", "2", ""}, "2 "},
  };
  for (const Case& c : cases) {
    const Arguments arguments = Read(c.arguments);
    EXPECT_EQ(Action::kDryRun, arguments.action) << c.command_line;
    EXPECT_EQ(c.command_line, arguments.command_line);
  }
  EXPECT_EQ("2", Read({"2"}).command_line);
}

TEST(ReadArgumentsTest, HelpAndVersionOnlyAsTheOneArgument) {
  EXPECT_EQ(Action::kHelp, Read({"--help"}).action);
  EXPECT_EQ(Action::kHelp, Read({"-h"}).action);
  EXPECT_EQ(Action::kHelp, Read({"/?"}).action);
  EXPECT_EQ(Action::kVersion, Read({"--version"}).action);
  EXPECT_EQ("'--help' must be the only argument; see 'tov --help'",
            Read({"2", "--help"}).complaint);
  // Two words miss the single-argument shortcut, so the option loop complains about the first one.
  EXPECT_EQ("'--version' must be the only argument; see 'tov --help'",
            Read({"--version", "--version"}).complaint);
}

TEST(ReadArgumentsTest, AnythingElseIsAUsageErrorNamingTheArgument) {
  struct Case {
    std::vector<const char*> arguments;
    std::string complaint;
  };
  const std::string weekdays = " (1 = Sunday ... 7 = Saturday); see 'tov --help'";
  // "-1" is reported as a weekday because a digit after '-' keeps it from being an option, while a
  // lone "-" counts as one. "2.5" lies within 1 to 7 but is not whole. In "-n -n" the first is
  // taken as the dry-run option and the second is refused. The complaint quotes the words as
  // typed, "2 3", not the joined text.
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
      {{"--dry-run=yes"}, "unknown option '--dry-run=yes'; see 'tov --help'"},
      {{"-"}, "unknown option '-'; see 'tov --help'"},
      {{"2", "-n"}, "'-n' must be the first argument; see 'tov --help'"},
      {{"-n", "-n"}, "'-n' must be the first argument; see 'tov --help'"},
      {{"-n", "9"}, "invalid weekday '9'" + weekdays},
      {{"-n", "2", "3"}, "invalid weekday '2 3'" + weekdays},
      {{"-n", "-V"}, "unknown option '-V'; see 'tov --help'"},
      {{"-n", "--help"}, "'--help' must be the only argument; see 'tov --help'"},
  };
  for (const Case& c : cases) {
    const Arguments arguments = Read(c.arguments);
    EXPECT_EQ(Action::kUsageError, arguments.action) << c.complaint;
    EXPECT_EQ(c.complaint, arguments.complaint);
  }
}

}  // namespace
}  // namespace bbs::tov
