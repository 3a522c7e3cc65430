#include "morvane/session.h"

#include "common/error.h"
#include "common/files.h"
#include "common/hand_written_file.h"
#include "common/text.h"
#include "morvane/file_plan.h"

namespace bbs::morvane {
namespace {

// Blanks appended up to `width` (a text of that length or more keeps its
// length), then a-z upper-cased. The case fold leaves blanks as they are, so
// it is done first, on the text as read, which is often half as long.
void PadAndUpperCase(std::string& text, std::size_t width) {
  MakeUpperCase(text);
  if (text.size() < width) text.resize(width, ' ');
}

}  // namespace

Parameters ReadParameters(Files& files, int number) {
  HandWrittenFile file(files, number, kParameterFileName);
  Parameters parameters;
  const int name_line = file.Line();
  file.ReadField(parameters.user_file_name, "user file name");
  const int city_line = file.Line();
  file.ReadField(parameters.default_city, "default city", city_line);
  file.MakeCodePage437(parameters.default_city, "default city", city_line);
  // Told once both fields are read, where the opening would raise the same
  // number, naming no file.
  if (parameters.user_file_name.empty()) {
    throw Failure(ErrorNumber::kBadFileNameOrNumber, std::string(kParameterFileName))
        .AtLine(name_line)
        .Explain("no user file name");
  }
  return parameters;
}

// Every failure names the line where the entry begins: an entry without a
// city ends with the file, or takes the next line's name as its city.
void ReadSessionEntry(Files& files, int number, SessionEntry& entry) {
  HandWrittenFile file(files, number, kSessionFileName);
  const int line = file.Line();
  file.ReadField(entry.name, "name", line);
  file.MakeCodePage437(entry.name, "name", line);
  file.ReadField(entry.city, "city", line);
  file.MakeCodePage437(entry.city, "city", line);
}

void NormaliseName(std::string& name) { PadAndUpperCase(name, kNameWidth); }

void NormaliseCity(std::string& city, std::string_view default_city) {
  if (city == "*") city.assign(default_city);
  PadAndUpperCase(city, kCityWidth);
}

}  // namespace bbs::morvane
