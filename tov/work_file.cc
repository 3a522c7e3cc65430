#include "tov/work_file.h"

#include "common/text.h"

namespace bbs::tov {
namespace {

using user_record::kCity;
using user_record::kName;

// The quote that opens a line, the bytes between its texts, and its end.
constexpr std::string_view kOpening = "\"";
constexpr std::string_view kClosing = "\"\r\n";

}  // namespace

void ReorderName(std::string_view name_field, std::string& listed) {
  const std::size_t blank = name_field.find(' ');
  if (blank == std::string_view::npos) {
    listed.assign(name_field);
    return;
  }
  listed.assign(RightTrim(name_field.substr(blank + 1)));
  listed.append(", ").append(name_field.substr(0, blank));
}

// Every byte is stored, chosen without a branch, so that the compiler can
// treat many bytes at a time.
void MakeWorkFileSafe(std::string& text) {
  for (char& c : text) {
    const bool breaks_line = c == '\r' || c == '\n' || c == kEndOfFileMark;
    c = c == '"' ? '\'' : breaks_line ? ' ' : c;
  }
}

WorkLineWriter::WorkLineWriter() {
  listed_.reserve(kName.width + 2);  // the most the reorder adds is ", "
  city_.reserve(kCity.width);
  line_.reserve(kOpening.size() + kName.width + 2 + kBetweenTexts.size() + kCity.width +
                kClosing.size());
}

std::string_view WorkLineWriter::Line(NameField name_field, CityField city_field) {
  ReorderName(std::string_view(name_field.data(), name_field.size()), listed_);
  MakeWorkFileSafe(listed_);
  city_.assign(city_field.data(), city_field.size());
  MakeWorkFileSafe(city_);
  line_.clear();
  const std::string_view texts[] = {listed_, city_};
  AppendQuotedLine(line_, texts);
  return line_;
}

WorkFileReader::Entry WorkFileReader::Next() {
  const std::string_view name = ReadFieldInPlace(in_, name_copy_);
  const std::string_view city = ReadFieldInPlace(in_, city_copy_);
  const bool in_place = name.data() != name_copy_.data() && city.data() != city_copy_.data() &&
                        city.data() == name.data() + CityPlace(0, name.size());
  return {name, city, in_place};
}

}  // namespace bbs::tov
