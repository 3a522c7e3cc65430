#include "morvane/usage.h"

#include <string_view>

namespace bbs::morvane {

std::string UsageText() {
  return "Usage: morvane [--help | --version]\n"
         "\n"
         "Applies the city corrections of morvane.dat to the user file. All files\n"
         "are taken from the working directory; other arguments are ignored.\n"
         "\n"
         "Reads:\n"
         "  morvane.prm   the user file name, then the default city, one per line:\n"
         "                  USERS\n"
         "                  NORTHWICK\n"
         "  morvane.dat   one entry per line: a name, a comma and the new city:\n"
         "                  john sample,Greenvale\n"
         "                the city * stands for the default city; quote a value\n"
         "                that holds a comma (\"SMITH, ANN\",Westford)\n"
         "  the user file 128-byte records; the name (bytes 1-31) is matched in\n"
         "                capitals, whole, and the first matching record changed\n"
         "\n"
         "Writes:\n"
         "  the user file the city (bytes 63-86) of each matched record\n"
         "  morvane.log   one line per entry, then a summary, or an error entry\n"
         "  morvane.dat   deleted once every entry has been applied\n"
         "\n"
         "Exit status: 0 done, 1 stopped by an error (see morvane.log),\n"
         "2 an error that could not be logged.\n";
}

std::optional<std::string> InformationRequested(int argc, const char* const* argv) {
  // Only as the one argument: any other command line is ignored, as always.
  if (argc != 2) return std::nullopt;
  const std::string_view argument = argv[1];
  if (argument == "--help" || argument == "-h" || argument == "/?") return UsageText();
  if (argument == "--version") return std::string(kVersionLine);
  return std::nullopt;
}

}  // namespace bbs::morvane
