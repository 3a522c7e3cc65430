/*
 * Turns the command line into a Request: an action and, where there is one, the text to print.
 * Arguments are compared whole with the known spellings; the first unknown one ends the reading
 * with a refusal, and otherwise flags are collected and the action is picked once the last
 * argument has been seen. Nothing is printed here and no state is kept between calls.
 */
#include "morvane/usage.h"

#include "common/version.h"

namespace bbs::morvane {
namespace {

bool IsHelp(std::string_view argument) {
  return argument == "--help" || argument == "-h" || argument == "/?";
}

// Short options cannot be joined: "-nh" equals none of the spellings and is refused as an unknown
// option.
bool IsDryRun(std::string_view argument) { return argument == "--dry-run" || argument == "-n"; }

std::string Refusal(std::string_view argument) {
  // The size is tested first because front() on an empty view is undefined. A lone "-" and an
  // empty argument therefore count as unexpected arguments, while "-q" is an unknown option.
  const bool option = argument.size() > 1 && argument.front() == '-';
  return std::string(option ? "unknown option '" : "unexpected argument '") +
         std::string(argument) + "'; see 'morvane --help'";
}

}  // namespace

// The widths, exit statuses and default wait are written out by hand. Bytes 1-31 and 63-86, for
// instance, are the 31 characters of kNameWidth and the 24 of kCityWidth; a change to such a value
// has to be made here as well.
std::string UsageText() {
  return "Usage: morvane [--dry-run | --help | --version]\n"
         "\n"
         "Applies the city corrections of morvane.dat to the user file. All files\n"
         "are taken from the working directory; there are no other arguments.\n"
         "\n"
         "  -n, --dry-run  read the files as a run would and change nothing: print\n"
         "                 the lines the run would add to morvane.log (with their\n"
         "                 CR LF), tell on standard error what the run would (the\n"
         "                 file and line that stop it, the warnings) and end with\n"
         "                 the status the run would have\n"
         "  -h, --help, /? print this text\n"
         "      --version  print the version\n"
         "\n"
         "Reads (lines may end with CR LF or LF alone):\n"
         "  morvane.prm   the user file name, then the default city, one per line:\n"
         "                  USERS\n"
         "                  NORTHWICK\n"
         "  morvane.dat   one entry per line: a name, a comma and the new city:\n"
         "                  john sample,Greenvale\n"
         "                the city * stands for the default city; quote a value\n"
         "                that holds a comma (\"SMITH, ANN\",Westford)\n"
         "  the user file 128-byte records; the name (bytes 1-31) is matched in\n"
         "                capitals, whole, and the first matching record changed;\n"
         "                it may not be morvane.prm, morvane.dat or morvane.log\n"
         "\n"
         "Writes:\n"
         "  the user file the city (bytes 63-86) of each matched record, and no\n"
         "                other byte: the board may stay online\n"
         "  morvane.log   one line per entry, then a summary, or an error entry\n"
         "  morvane.dat   deleted once every entry has been applied\n"
         "\n"
         "Slips the run goes through are warned of on standard error, one line each,\n"
         "the run and its status unchanged: a user file that is empty or cut inside a\n"
         "record, a BBS_LOCK_WAIT that is not digits (with .digits if any) up to\n"
         "86400, a run by root in another account's directory.\n"
         "\n"
         "Exit status: 0 done, 1 stopped by an error (see morvane.log) or\n"
         "morvane.dat not deleted, 2 an error that could not be logged,\n"
         "64 a wrong command line, 75 another run held the directory for the whole\n"
         "wait (BBS_LOCK_WAIT seconds, 30 by default). Ctrl-C, SIGTERM or SIGHUP end\n"
         "it by that signal once the entry in hand is applied and logged; morvane.dat\n"
         "is then kept. On Windows, Ctrl-C, Ctrl-Break or a closed console window end\n"
         "it so, with the status 0xC000013A; the run's lock there is the file bbs.lock.\n";
}

// The qualification is needed: a plain VersionText would find this function, which takes no
// argument and hides the one in bbs.
std::string VersionText() { return bbs::VersionText(kVersionLine); }

Request ReadCommandLine(int argc, const char* const* argv) {
  bool help = false;
  bool version = false;
  bool dry_run = false;
  // argv[0] is the program's name, so reading starts at 1. Without arguments the loop is not
  // entered and the result is a plain run.
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (IsHelp(argument)) {
      help = true;
    } else if (argument == "--version") {
      version = true;
    } else if (IsDryRun(argument)) {
      dry_run = true;
    } else {
      // Returning at once means that the first unknown argument is the one named, and that it
      // outweighs options already read: "--help foo" is refused for foo.
      return {Action::kRefuse, Refusal(argument)};
    }
  }
  // The order of these tests is the precedence: "-n --version -h" gives the help text, and "-n
  // --version" the version. Repeating an option changes nothing.
  if (help) return {Action::kPrintHelp, UsageText()};
  if (version) return {Action::kPrintVersion, VersionText()};
  return {dry_run ? Action::kDryRun : Action::kRun, {}};
}

}  // namespace bbs::morvane
