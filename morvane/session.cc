#include "morvane/session.h"

#include "common/files.h"
#include "common/text.h"

namespace bbs::morvane {
namespace {

// Blanks appended up to `width`; a text of that length or more is unchanged.
std::string PaddedTo(std::string_view text, int width) {
  std::string padded(text);
  if (padded.size() < static_cast<std::size_t>(width)) padded.resize(width, ' ');
  return padded;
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
  entry.name = files.ReadField(number);
  entry.city = files.ReadField(number);
  return entry;
}

std::string NormalisedName(std::string_view name) { return UpperCase(PaddedTo(name, kNameWidth)); }

std::string NormalisedCity(std::string_view city, std::string_view default_city) {
  const std::string_view chosen = city == "*" ? default_city : city;
  return UpperCase(PaddedTo(chosen, kCityWidth));
}

}  // namespace bbs::morvane
