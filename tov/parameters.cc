/*
 * Opens, reads and writes the parameter file under one fixed file number, and turns a later
 * failure over an empty name into one that points at its line. Reading needs the file opened
 * first; reading and writing both end by closing all files, so the number is free for the next
 * opening.
 */
#include "tov/parameters.h"

#include "common/error.h"
#include "common/files.h"
#include "common/hand_written_file.h"
#include "tov/file_plan.h"

namespace bbs::tov {

// Written by hand: a line feed alone ends a line too.
void OpenParameterFile(Files& files) {
  files.OpenInput(kParameterFileName, kParameterFileNumber, LineEnds::kCrLfOrLf);
}

Parameters ReadParameterEntries(Files& files) {
  HandWrittenFile file(files, kParameterFileNumber, kParameterFileName);
  Parameters parameters;
  parameters.user_file = file.ReadLine("user file name");
  parameters.bulletin_file = file.ReadLine("bulletin file name");
  // Taken before the read, which moves on to the next line; the conversion needs it to name the
  // title's own line when a character has no form.
  const int title_line = file.Line();
  parameters.title = file.ReadLine("bulletin title");
  file.MakeCodePage437(parameters.title, "bulletin title", title_line);
  parameters.levels.minimum = file.ReadNumericField("minimum security level");
  parameters.levels.sysop = file.ReadNumericField("SYSOP level");
  files.CloseAll();
  return parameters;
}

Failure& PlaceEmptyName(Failure& failure, const Parameters& parameters) {
  const bool empty_name = failure.number() == ErrorNumber::kBadFileNameOrNumber &&
                          failure.file().empty() && failure.detail().empty();
  if (!empty_name) return failure;
  if (parameters.user_file.empty()) {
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
