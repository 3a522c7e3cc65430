// userfile: builds a board's user file from a text table, and lists the
// records of a user file.
//
//   userfile build TABLE USERFILE   one 128-byte record per table line
//   userfile list USERFILE          number, name, security level, city
//
// Table lines: "name | security | city", blanks around fields dropped; empty
// lines and lines starting with "#" are passed over.
//
// User record (bytes counted from 1):
//   1-31   name, padded with blanks
//   47-48  security level, signed 16-bit, low byte first
//   63-86  city, padded with blanks
//   every other byte 0
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/user_record.h"

namespace {

// Offsets count from 0, so the security level at bytes 47-48 has offset 46.
constexpr std::size_t kRecordLength = bbs::user_record::kLength;
constexpr std::size_t kNameWidth = bbs::user_record::kName.width;
constexpr std::size_t kSecurityOffset = bbs::user_record::kSecurity.offset;
constexpr std::size_t kCityOffset = bbs::user_record::kCity.offset;
constexpr std::size_t kCityWidth = bbs::user_record::kCity.width;

// A table line that ParseRow has accepted: the name and city fit their widths and the level fits
// 16 bits, which Record relies on.
struct TableRow {
  std::string name;
  int security = 0;
  std::string city;
};

// Drops blanks and tabs at both ends; the result is a view of the same bytes, empty when nothing
// else is there.
std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Each bar ends a field, so n bars give n + 1 fields: "A||B" has an empty middle one. The views
// are valid only as long as the bytes of `line`.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t bar; (bar = line.find('|')) != std::string_view::npos;) {
    fields.push_back(Trim(line.substr(0, bar)));
    line.remove_prefix(bar + 1);
  }
  fields.push_back(Trim(line));
  return fields;
}

// The level as a number, or nothing when the text is empty, not a whole number or outside 16 bits.
// std::stoi throws on text without a number and on values too large for an int, and both end up as
// nothing.
std::optional<int> SecurityLevel(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(std::string(text), &used);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // std::stoi stops at the first character it cannot use: "12x" gives 12 with used at 2, short of
  // the size 3.
  if (used != text.size() || value < -32768 || value > 32767) return std::nullopt;
  return value;
}

// Parses one table line; prints what is wrong and returns nothing when bad.
std::optional<TableRow> ParseRow(std::string_view line, const std::string& where) {
  const std::vector<std::string_view> fields = SplitFields(line);
  if (fields.size() != 3) {
    std::cerr << where << ": expected name | security | city\n";
    return std::nullopt;
  }
  const std::optional<int> security = SecurityLevel(fields[1]);
  // Widths are in bytes, so a UTF-8 letter of two bytes takes two places. An empty name or city is
  // accepted.
  if (fields[0].size() > kNameWidth || fields[2].size() > kCityWidth || !security) {
    std::cerr << where << ": name over 31 bytes, city over 24 or security not -32768..32767\n";
    return std::nullopt;
  }
  return TableRow{std::string(fields[0]), *security, std::string(fields[2])};
}

// Blanks go over the whole field first, then the text over its start. Each replace puts in as many
// bytes as it takes out, which keeps the record at 128 bytes; a name wider than its field would
// run into the board data.
std::string Record(const TableRow& row) {
  std::string record(kRecordLength, '\0');
  record.replace(0, kNameWidth, std::string(kNameWidth, ' '));
  record.replace(0, row.name.size(), row.name);
  // -2 becomes 0xFFFE and is stored as FE FF.
  const auto level = static_cast<std::uint16_t>(static_cast<std::int16_t>(row.security));
  record[kSecurityOffset] = static_cast<char>(level & 0xFF);
  record[kSecurityOffset + 1] = static_cast<char>(level >> 8);
  record.replace(kCityOffset, kCityWidth, std::string(kCityWidth, ' '));
  record.replace(kCityOffset, row.city.size(), row.city);
  return record;
}

// Collects the records in memory and opens the user file only after every line has parsed, so a
// bad table leaves an existing user file as it was. The loop goes on past a bad line so that one
// run reports them all. Returns the exit status.
int Build(const std::string& table_name, const std::string& user_file_name) {
  std::ifstream table(table_name, std::ios::binary);
  if (!table) {
    std::cerr << "userfile: cannot read " << table_name << "\n";
    return 1;
  }
  std::string records;
  std::string line;
  bool good = true;
  for (int number = 1; std::getline(table, line); ++number) {
    // Binary mode keeps the \r of a CRLF line end, and Trim does not drop it; left here, it would
    // become part of the city.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view text = Trim(line);
    if (text.empty() || text.front() == '#') continue;
    const std::optional<TableRow> row =
        ParseRow(text, table_name + ":" + std::to_string(number));
    if (row) {
      records += Record(*row);
    } else {
      good = false;
    }
  }
  if (!good) return 1;
  std::ofstream out(user_file_name, std::ios::binary | std::ios::trunc);
  out.write(records.data(), static_cast<std::streamsize>(records.size()));
  // Closing sends out what the stream still buffers, so the test below also catches a failure that
  // shows only then, as well as a failed open.
  out.close();
  if (!out) {
    std::cerr << "userfile: cannot write " << user_file_name << "\n";
    return 1;
  }
  return 0;
}

// Printable ASCII as it is, every other byte as \xNN.
std::string Shown(std::string_view bytes) {
  std::string shown;
  for (char byte : bytes) {
    // Where char is signed, 0xE9 would be negative and print as FFFFFFE9; as unsigned char it
    // stays 233 and prints as E9.
    const auto code = static_cast<unsigned char>(byte);
    if (code >= 32 && code < 127) {
      shown += byte;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", code);
      shown += escape;
    }
  }
  return shown;
}

// Takes off blanks only: a zero byte or a tab at the end stays, and Shown makes it visible.
std::string_view RightTrimmed(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

int List(const std::string& user_file_name) {
  std::ifstream in(user_file_name, std::ios::binary);
  if (!in) {
    std::cerr << "userfile: cannot read " << user_file_name << "\n";
    return 1;
  }
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  std::printf("%6s  %-31s %8s  %s\n", "RECORD", "NAME", "SECURITY", "CITY");
  // A file of 300 bytes gives records at 0, 128 and 256, the last with 44 bytes present.
  for (std::size_t offset = 0, number = 1; offset < bytes.size(); offset += kRecordLength, ++number) {
    std::string record = bytes.substr(offset, kRecordLength);
    // Taken before the resize hides how short the record was.
    const std::size_t present = record.size();
    record.resize(kRecordLength, '\0');  // a short last record reads as zero bytes
    const auto low = static_cast<unsigned char>(record[kSecurityOffset]);
    const auto high = static_cast<unsigned char>(record[kSecurityOffset + 1]);
    const int security = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
    // Trimming comes before escaping, so padding disappears but missing bytes do not: a city
    // wholly past the end of the file lists as 24 times \x00. Escapes can make a name wider than
    // its 31 columns, which moves the rest of the line to the right.
    const std::string name = Shown(RightTrimmed(std::string_view(record).substr(0, kNameWidth)));
    const std::string city =
        Shown(RightTrimmed(std::string_view(record).substr(kCityOffset, kCityWidth)));
    std::printf("%6zu  %-31s %8d  %s", number, name.c_str(), security, city.c_str());
    if (present < kRecordLength) std::printf("  (short record: %zu bytes)", present);
    std::printf("\n");
  }
  return 0;
}

void Usage() {
  std::cerr << "usage: userfile build TABLE USERFILE\n"
               "       userfile list USERFILE\n";
}

}  // namespace

// The exit status is 0 when the command succeeds, 1 when a file or a table line fails, and 2 when
// the arguments match neither form.
int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 3 && arguments[0] == "build") return Build(arguments[1], arguments[2]);
  if (arguments.size() == 2 && arguments[0] == "list") return List(arguments[1]);
  Usage();
  return 2;
}
