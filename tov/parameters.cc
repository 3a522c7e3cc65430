#include "tov/parameters.h"

#include "common/files.h"
#include "tov/file_plan.h"

namespace bbs::tov {

// Written by hand: a line feed alone ends a line too.
void OpenParameterFile(Files& files) {
  files.OpenInput(kParameterFileName, kParameterFileNumber, LineEnds::kCrLfOrLf);
}

Parameters ReadParameterEntries(Files& files) {
  Parameters parameters;
  parameters.user_file = files.ReadLine(kParameterFileNumber);
  parameters.bulletin_file = files.ReadLine(kParameterFileNumber);
  parameters.title = files.ReadLine(kParameterFileNumber);
  parameters.levels.minimum = files.ReadNumericField(kParameterFileNumber);
  parameters.levels.sysop = files.ReadNumericField(kParameterFileNumber);
  files.CloseAll();
  return parameters;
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
