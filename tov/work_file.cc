#include "tov/work_file.h"

#include <cstring>

#include "common/text.h"

namespace bbs::tov {
namespace {

using user_record::kCity;
using user_record::kName;

// The quote that opens a line, the bytes between its texts, and its end.
constexpr std::string_view kOpening = "\"";
constexpr std::string_view kClosing = "\"\r\n";

// The end of a quoted text that starts at `at`: its closing quote, when
// `follow` comes right after that quote and the text is no longer than a
// text may be; null otherwise.
const char* QuotedTextEnd(const char* at, const char* end, std::string_view follow) {
  const auto* quote = static_cast<const char*>(std::memchr(at, '"', end - at));
  if (quote == nullptr || static_cast<std::size_t>(quote - at) > kMaxTextLength) return nullptr;
  if (static_cast<std::size_t>(end - quote) < follow.size() ||
      std::memcmp(quote, follow.data(), follow.size()) != 0) {
    return nullptr;
  }
  return quote;
}

bool HoldsNul(std::string_view bytes) {
  return !bytes.empty() && std::memchr(bytes.data(), '\0', bytes.size()) != nullptr;
}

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

WorkFileReader::WorkFileReader(std::string_view bytes, std::string name)
    : whole_(std::in_place, bytes, LineEnds::kCrLf, std::move(name)),
      in_(*whole_),
      holds_nul_(HoldsNul(bytes)) {}

WorkFileReader::WorkFileReader(ByteSource& in) : in_(in) {}

WorkFileReader::Entry WorkFileReader::Next() {
  Entry entry;
  if (whole_ && NextInPlace(entry)) return entry;
  ReadFieldInto(in_, name_copy_);
  ReadFieldInto(in_, city_copy_);
  return {name_copy_, city_copy_, false};
}

// What two field reads would give for such a line: its texts as they stand.
bool WorkFileReader::NextInPlace(Entry& entry) {
  const std::string_view bytes = in_.Available();
  const char* const end = bytes.data() + bytes.size();
  if (!bytes.starts_with(kOpening)) return false;
  const char* const name = bytes.data() + kOpening.size();
  const char* const name_end = QuotedTextEnd(name, end, kBetweenTexts);
  if (name_end == nullptr) return false;
  const char* const city = name_end + kBetweenTexts.size();
  const char* const city_end = QuotedTextEnd(city, end, kClosing);
  if (city_end == nullptr) return false;
  entry.name = std::string_view(name, static_cast<std::size_t>(name_end - name));
  entry.city = std::string_view(city, static_cast<std::size_t>(city_end - city));
  if (holds_nul_ && (HoldsNul(entry.name) || HoldsNul(entry.city))) return false;
  entry.in_place = true;
  in_.Advance(static_cast<std::size_t>(city_end + kClosing.size() - bytes.data()));
  return true;
}

}  // namespace bbs::tov
