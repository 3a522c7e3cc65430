#include "morvane/session.h"

#include "common/files.h"
#include "common/text.h"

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
  Parameters parameters;
  parameters.user_file_name = files.ReadField(number);
  parameters.default_city = files.ReadField(number);
  return parameters;
}

SessionEntry ReadSessionEntry(Files& files, int number) {
  SessionEntry entry;
  ReadSessionEntry(files, number, entry);
  return entry;
}

void ReadSessionEntry(Files& files, int number, SessionEntry& entry) {
  files.ReadField(number, entry.name);
  files.ReadField(number, entry.city);
}

std::string NormalisedName(std::string_view name) {
  std::string normalised(name);
  NormaliseName(normalised);
  return normalised;
}

std::string NormalisedCity(std::string_view city, std::string_view default_city) {
  std::string normalised(city);
  NormaliseCity(normalised, default_city);
  return normalised;
}

void NormaliseName(std::string& name) { PadAndUpperCase(name, kNameWidth); }

void NormaliseCity(std::string& city, std::string_view default_city) {
  if (city == "*") city.assign(default_city);
  PadAndUpperCase(city, kCityWidth);
}

}  // namespace bbs::morvane
