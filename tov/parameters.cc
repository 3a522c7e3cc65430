/*
 * Reads the operator's parameter file into a Parameters value and writes the default one.
 * OpenParameterFile must run first, because ReadParameterEntries reads through the file number it
 * opens. A doubtful level is kept and adds a warning, while a read that fails raises.
 * PlaceEmptyName works on a failure raised later, when an empty name from this file is used.
 */
#include "tov/parameters.h"

#include "common/error.h"
#include "common/files.h"
#include "common/hand_written_file.h"
#include "common/numbers.h"
#include "common/shown_name.h"
#include "tov/file_plan.h"

namespace bbs::tov {
namespace {

// A level by the numeric-field rule; `name` as a warning names it.
float ReadLevel(HandWrittenFile& file, std::string_view entry, std::string_view name,
                std::vector<std::string>& warnings) {
  // Taken before the read, which may move on to the next line; the warning must name the line
  // where the entry began.
  const int line = file.Line();
  std::string text;
  const float level = file.ReadNumericField(entry, text);
  // The level stands either way: "10abc" gives 10 and a warning.
  if (!IsPlainNumber(text)) {
    warnings.push_back(std::string(kParameterFileName) + ", line " + std::to_string(line) + ": " +
                       std::string(name) + " '" + ShownTypedText(text) +
                       "' is not a number; taken as " + BareNumberText(level));
  }
  return level;
}

}  // namespace

// Written by hand: a line feed alone ends a line too.
void OpenParameterFile(Files& files) {
  files.OpenInput(kParameterFileName, kParameterFileNumber, LineEnds::kCrLfOrLf);
}

Parameters ReadParameterEntries(Files& files) {
  HandWrittenFile file(files, kParameterFileNumber, kParameterFileName);
  Parameters parameters;
  parameters.user_file = file.ReadLine("user file name");
  parameters.bulletin_file = file.ReadLine("bulletin file name");
  // Held because the reader is past the title by the time its conversion can fail.
  const int title_line = file.Line();
  parameters.title = file.ReadLine("bulletin title");
  file.MakeCodePage437(parameters.title, "bulletin title", title_line);
  SecurityLevels& levels = parameters.levels;
  levels.minimum = ReadLevel(file, "minimum security level", "minimum level", parameters.warnings);
  levels.sysop = ReadLevel(file, "SYSOP level", "SYSOP level", parameters.warnings);
  files.CloseAll();
  // Equal levels pass without a warning.
  if (levels.sysop < levels.minimum) {
    parameters.warnings.push_back(std::string(kParameterFileName) + ": SYSOP level " +
                                  BareNumberText(levels.sysop) + " is below the minimum level " +
                                  BareNumberText(levels.minimum) +
                                  "; SYSOP records count as low-security");
  }
  return parameters;
}

Failure& PlaceEmptyName(Failure& failure, const Parameters& parameters) {
  // A 52 that already names a file or carries a detail has another cause and must stay as it is.
  const bool empty_name = failure.number() == ErrorNumber::kBadFileNameOrNumber &&
                          failure.file().empty() && failure.detail().empty();
  if (!empty_name) return failure;
  if (parameters.user_file.empty()) {
    // Assigned into the caller's object, so the caller's own failure changes too.
    failure = Failure(failure.number(), std::string(kParameterFileName));
    return failure.AtLine(1).Explain("no user file name");
  }
  if (parameters.bulletin_file.empty()) {
    failure = Failure(failure.number(), std::string(kParameterFileName));
    return failure.AtLine(2).Explain("no bulletin file name");
  }
  return failure;
}

void WriteDefaultParameterFile(Files& files) {
  files.OpenOutput(kParameterFileName, kParameterFileNumber);
  for (std::string_view line : kDefaultParameterLines) {
    files.WriteText(kParameterFileNumber, line);
    files.EndLine(kParameterFileNumber);
  }
  files.CloseAll();
}

}  // namespace bbs::tov
