// Kept apart from common/user_record.h on purpose: an independent spelling of
// the 128-byte user record, so that the end-to-end tests check the programs
// against the format as written here rather than against their own builder.
//
//   bytes   1-31  name, padded with blanks (cut at 31)
//   bytes  47-48  security level, signed 16-bit, low byte first
//   bytes  63-86  city, padded with blanks (cut at 24)
//   every other byte: the filler
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bbs::e2e {

inline constexpr std::size_t kRecordLength = 128;
inline constexpr std::size_t kNameWidth = 31;
inline constexpr std::size_t kCityOffset = 62;  // 0-based
inline constexpr std::size_t kCityWidth = 24;

inline std::string MakeRecord(std::string_view name, int security, std::string_view city,
                              char filler = '#') {
  std::string record(kRecordLength, filler);
  std::string padded_name(name.substr(0, kNameWidth));
  padded_name.resize(kNameWidth, ' ');
  record.replace(0, kNameWidth, padded_name);
  const auto level = static_cast<std::uint16_t>(static_cast<std::int16_t>(security));
  record[46] = static_cast<char>(level & 0xFF);
  record[47] = static_cast<char>(level >> 8);
  std::string padded_city(city.substr(0, kCityWidth));
  padded_city.resize(kCityWidth, ' ');
  record.replace(kCityOffset, kCityWidth, padded_city);
  return record;
}

}  // namespace bbs::e2e
