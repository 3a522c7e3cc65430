// The work files tmpuser and tmpuser2: one line per active user, its listed
// name and its city field as the quoted-writing rule writes two texts,
//
//   "ADAMS, CAROL","ALDERGROVE, KS          " CR LF
//
// tmpuser holds the lines in record order, tmpuser2 the same lines sorted.
// This room owns that layout: how a user record becomes a line (the name
// reorder and the bytes made safe) and how a line is read back, in place.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "common/reading_rules.h"
#include "common/user_record.h"

namespace bbs::tov {

// The fields of a user record that a work line is made of, at their widths.
using NameField = std::span<const char, user_record::kName.width>;
using CityField = std::span<const char, user_record::kCity.width>;

// What stands between a line's two texts. Where an entry's texts lie as a
// line holds them, its city begins at CityPlace of its name.
inline constexpr std::string_view kBetweenTexts = "\",\"";
constexpr std::size_t CityPlace(std::size_t name_place, std::size_t name_length) {
  return name_place + name_length + kBetweenTexts.size();
}

// The name reorder: the first word moved behind the rest, after ", ". The
// rest is right-trimmed; a field without a blank stays as it is.
//   "FIRST LAST" -> "LAST, FIRST", "ONLY" -> ", ONLY"
// Writes into `listed` (its storage is reused).
void ReorderName(std::string_view name_field, std::string& listed);

// Makes a text safe inside a quoted work line, in place: a double quote
// becomes an apostrophe; CR, LF and the end-of-file mark (26) become blanks.
void MakeWorkFileSafe(std::string& text);

// Makes the work lines of active users, one at a time, in strings it keeps
// and reuses: after the first line no line takes memory of its own.
class WorkLineWriter {
 public:
  WorkLineWriter();

  // The line of the listed name and the city field, both made safe; valid
  // until the next call.
  std::string_view Line(NameField name_field, CityField city_field);

 private:
  std::string listed_;
  std::string city_;
  std::string line_;
};

// Reads a work file's entries, name and city, by the field-reading rule (a
// sorted file may hold any bytes), over the bytes of the file held whole:
// an entry whose texts stand in those bytes as a work line holds them (each
// quoted, no NUL byte, the city at CityPlace of the name) is seen in place,
// its texts viewing the bytes, which must outlive the reader; any other is
// copied.
class WorkFileReader {
 public:
  // The bytes of a whole file; `name` is the file's, for the failures.
  WorkFileReader(std::string_view bytes, std::string name)
      : in_(bytes, LineEnds::kCrLf, std::move(name)) {}
  WorkFileReader(const WorkFileReader&) = delete;
  WorkFileReader& operator=(const WorkFileReader&) = delete;

  struct Entry {
    std::string_view name;
    std::string_view city;
    // The texts view the file's bytes; else they are copies, valid until
    // the next read.
    bool in_place;
  };

  bool AtEnd() { return in_.AtEnd(); }
  // The next entry; raises as the field-reading rule does.
  Entry Next();

 private:
  TextSource in_;
  std::string name_copy_;
  std::string city_copy_;
};

}  // namespace bbs::tov
