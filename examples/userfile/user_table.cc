/*
 * Builds the bytes of a user file from a UTF-8 text table with one "name | security | city" line
 * per user. BuildUserFile splits off and numbers the lines, skips blank ones and those that begin
 * with '#', and gives the others to ParseLine, which returns either a finished record or a
 * problem. Good records are appended in table order even when other lines fail, so a caller has to
 * look at the problems before using the records.
 */
#include "examples/userfile/user_table.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "common/code_page_437.h"
#include "common/user_record.h"

namespace bbs::userfile {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kNameWidth = user_record::kName.width;
constexpr std::size_t kCityWidth = user_record::kCity.width;

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  // Each bar closes one field, and the text after the last bar is a field too. "A||B" gives three
  // fields with an empty one in the middle, and an empty line gives one empty field.
  for (std::size_t bar; (bar = line.find('|')) != std::string_view::npos;) {
    fields.push_back(Trim(line.substr(0, bar)));
    line.remove_prefix(bar + 1);
  }
  fields.push_back(Trim(line));
  return fields;
}

std::optional<std::int16_t> SecurityLevel(std::string_view text) {
  // from_chars takes a minus sign but no plus sign, so the plus is removed by hand.
  if (text.starts_with('+')) text.remove_prefix(1);
  std::int16_t level = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
  // The end test refuses trailing text such as "20x"; 40000 fails with a range error because the
  // target has 16 bits.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return level;
}

// The record of one table line (code page 437), or what is wrong with it.
struct ParsedLine {
  std::string record;
  std::string problem;
};

ParsedLine ParseLine(std::string_view line) {
  // Converting before splitting makes one byte one character, so the size limits below count
  // characters: "Zürich" counts as 6, not 7. The fields are views into converted.bytes, which must
  // live until the record is built.
  const CodePage437Text converted = ToCodePage437(line);
  if (converted.fault) return {{}, Describe(*converted.fault, line)};
  const std::vector<std::string_view> fields = SplitFields(converted.bytes);
  if (fields.size() != 3) return {{}, "expected name | security | city"};
  const std::string_view name = fields[0];
  const std::string_view city = fields[2];
  if (name.size() > kNameWidth) {
    return {{}, "the name has " + std::to_string(name.size()) + " characters; at most 31 fit"};
  }
  if (city.size() > kCityWidth) {
    return {{}, "the city has " + std::to_string(city.size()) + " characters; at most 24 fit"};
  }
  const std::optional<std::int16_t> security = SecurityLevel(fields[1]);
  if (!security) {
    return {{},
            "the security level '" + ToUtf8(fields[1]) +
                "' is not a whole number from -32768 to 32767"};
  }
  return {BuildUserRecord(name, *security, city), {}};
}

}  // namespace

BuiltUserFile BuildUserFile(std::string_view table, std::string_view table_name) {
  BuiltUserFile built;
  // Left in place, the mark would stand before the first line's text and keep a '#' there from
  // being recognised.
  if (table.starts_with(kByteOrderMark)) table.remove_prefix(kByteOrderMark.size());
  // The number also advances over skipped lines, so that a problem names the line an editor shows.
  for (std::size_t number = 1; !table.empty(); ++number) {
    const std::size_t end = table.find('\n');
    std::string_view line = table.substr(0, end);
    table.remove_prefix(end == std::string_view::npos ? table.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = Trim(line);
    if (line.empty() || line.front() == '#') continue;
    const ParsedLine parsed = ParseLine(line);
    if (parsed.problem.empty()) {
      built.records += parsed.record;
    } else {
      built.problems.push_back(std::string(table_name) + ":" + std::to_string(number) + ": " +
                               parsed.problem);
    }
  }
  return built;
}

}  // namespace bbs::userfile
