/*
 * Supplies the fixed help text and the version text of tov as strings for a caller to print.
 * Neither function here writes output, opens a file or keeps state of its own, so they can be
 * called in any order and before a run is set up. The help text is written out by hand: its
 * defaults, file names, weekday numbers and exit statuses are not derived from the code that
 * applies them, so a change of behaviour there has to be carried over here as well.
 */
#include "tov/usage.h"

#include "common/version.h"

namespace bbs::tov {

// The adjacent literals join into one string at compile time, and the view refers to that static
// storage, so it stays valid for the whole program and nothing is allocated. Each piece must end
// in its own \n, or it would run on into the next one. The weekday numbers have to agree with
// ComputeWeekday, which gives 1 for Sunday up to 7 for Saturday.
std::string_view UsageText() {
  return "Usage: tov [-n | --dry-run] [WEEKDAY]\n"
         "Writes the board's directory bulletin: every active user of the user file,\n"
         "by surname, with city, in two columns under a title and a date stamp.\n"
         "\n"
         "  WEEKDAY        run only on this day of the week (1 = Sunday ... 7 =\n"
         "                 Saturday); on any other day tov logs that and stops. The\n"
         "                 number may be written 2, 2.0, 02 or &H2; any other value is\n"
         "                 a usage error\n"
         "  -n, --dry-run  first, before WEEKDAY if any: read the files as a run would\n"
         "                 and write none (a missing tov.prm or user file is not\n"
         "                 created); print the bulletin the run would write, then the\n"
         "                 lines it would add to tov.log (code page 437 with CR LF, in\n"
         "                 UTF-8 on a terminal), tell on standard error what the run\n"
         "                 would, and end with its status. The sort is the built-in one,\n"
         "                 even with COMSPEC set (a note says so)\n"
         "  -h, --help, /? show this help and exit\n"
         "  --version      show the version and exit\n"
         "\n"
         "Files, in the working directory:\n"
         "  tov.prm            user file name, bulletin file name, title, minimum\n"
         "                     security level, SYSOP level (written with defaults\n"
         "                     USERS, BULLET7, BBS User's Directory, 5, 10 when missing)\n"
         "  USERS              user file of 128-byte records, read (created empty when\n"
         "                     missing)\n"
         "  BULLET7            the bulletin, written anew\n"
         "  tov.log            run log, appended to\n"
         "  tmpuser, tmpuser2  work files, removed after a complete run\n"
         "\n"
         "Slips the run goes through as the rules say are warned of on standard error,\n"
         "one line each, the run and its status unchanged: a tov.prm level that is\n"
         "not a plain number, a SYSOP level below the minimum, a user file that is\n"
         "empty or cut inside a record, a BBS_LOCK_WAIT that is not digits (with\n"
         ".digits if any) up to 86400, a run by root in another account's directory.\n"
         "\n"
         "Exit status: 0 when the bulletin was written, the weekday did not match or\n"
         "the user file was empty; 1 when an error ended the run (shown and logged);\n"
         "2 when an error came while the error itself was being handled; 64 when the\n"
         "command line is not one tov takes (an unknown option, --dry-run after\n"
         "WEEKDAY, a WEEKDAY that is not a whole number from 1 to 7): then nothing is\n"
         "read, written or shown; 75 when another run held the directory for the\n"
         "whole wait (BBS_LOCK_WAIT seconds, 30 by default). A dry run ends with the\n"
         "run's status, or 1 when its output cannot be written. Ctrl-C, SIGTERM or\n"
         "SIGHUP end a run by that signal, the bulletin the old one or the new one.\n"
         "On Windows, Ctrl-C, Ctrl-Break or a closed console window end it so, with\n"
         "the status 0xC000013A; the run's lock there is the file bbs.lock.\n";
}

// The bbs:: qualifier is needed: inside bbs::tov the plain name finds this function first, which
// takes no argument and hides the outer one, so the call would not compile.
std::string VersionText() { return bbs::VersionText(kVersionLine); }

}  // namespace bbs::tov
