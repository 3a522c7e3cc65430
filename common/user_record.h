// The board's user record: 128 bytes, no header, trailer or separators in
// the user file. Record n (from 1) is bytes (n - 1) x 128 to n x 128 - 1 of
// the file. Only the fields named here are interpreted; every other byte
// belongs to the board and is carried through untouched.
//
//   bytes (from 1)  width  field
//   1 - 31            31   name, padded with blanks
//   32 - 62           31   middle: board data, holding the security level
//     47 - 48          2     security level, signed 16-bit, low byte first
//   63 - 86           24   city, padded with blanks
//   87 - 128          42   tail: board data
//
// A file whose length is not a multiple of 128 ends in a short record; its
// missing bytes read as zero bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bbs::user_record {

struct Slice {
  std::size_t offset;  // from 0
  std::size_t width;
};

inline constexpr std::size_t kLength = 128;
inline constexpr Slice kName{0, 31};
inline constexpr Slice kMiddle{31, 31};
inline constexpr Slice kSecurity{46, 2};
inline constexpr Slice kCity{62, 24};
inline constexpr Slice kTail{86, 42};

static_assert(kName.width + kMiddle.width + kCity.width + kTail.width == kLength);

}  // namespace bbs::user_record

namespace bbs {

// Writes the three fields into `record` (kLength bytes): the name and the
// city padded with blanks (cut at their widths), the security level low byte
// first. Every other byte stays as it is: the board's own data.
inline void PutUserFields(std::string& record, std::string_view name, std::int16_t security,
                          std::string_view city) {
  using user_record::kCity;
  using user_record::kName;
  using user_record::kSecurity;
  record.replace(kName.offset, kName.width, kName.width, ' ');
  name.copy(record.data() + kName.offset, kName.width);
  const auto level = static_cast<std::uint16_t>(security);
  record[kSecurity.offset] = static_cast<char>(level & 0xFF);
  record[kSecurity.offset + 1] = static_cast<char>(level >> 8);
  record.replace(kCity.offset, kCity.width, kCity.width, ' ');
  city.copy(record.data() + kCity.offset, kCity.width);
}

// A whole record of the three fields, every other byte `filler`.
inline std::string BuildUserRecord(std::string_view name, std::int16_t security,
                                   std::string_view city, char filler = '\0') {
  std::string record(user_record::kLength, filler);
  PutUserFields(record, name, security, city);
  return record;
}

}  // namespace bbs
