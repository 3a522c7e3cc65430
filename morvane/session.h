// The two input files of a city update, read by the field-reading rule:
//
//   morvane.prm  field 1: the user file name, field 2: the default city
//                (usually one per line; further fields are ignored)
//   morvane.dat  session entries of two fields each: a name and a city,
//                usually one entry per line: john sample,Greenvale
//                The city "*" stands for the default city.
//
// Both are written by hand, so they are opened with LineEnds::kCrLfOrLf: a
// line feed alone ends a line as a carriage return and line feed do.
#pragma once

#include <string>
#include <string_view>

#include "common/user_record.h"

namespace bbs {
class Files;
}

namespace bbs::morvane {

inline constexpr int kNameWidth = static_cast<int>(user_record::kName.width);
inline constexpr int kCityWidth = static_cast<int>(user_record::kCity.width);

struct Parameters {
  std::string user_file_name;
  std::string default_city;  // kept as read
};

struct SessionEntry {
  std::string name;
  std::string city;
};

// Both files may be written in UTF-8: the default city, names and cities are
// made code page 437 as they are read (common/hand_written_file.h), and a
// failure of a read names the file and the line.

// Two separate field reads from the open parameter file. Raises 62 when the
// file holds fewer than two fields, and then 52 (as the opening of an empty
// name would) when the first is empty.
Parameters ReadParameters(Files& files, int number);

// One session entry: the name field, then the city field. Raises 62 when the
// file ends before either, naming the line where the entry begins:
// "morvane.dat, line 12: no city".
// Read into `entry`, reusing the room of its texts.
void ReadSessionEntry(Files& files, int number, SessionEntry& entry);

// The name searched for, in place: padded with blanks to 31 characters (a
// longer name stays whole, so it never matches), then a-z upper-cased.
void NormaliseName(std::string& name);

// The city stored, in place: exactly "*" stands for the default city; then
// padded with blanks to 24 characters (a longer one stays whole) and a-z
// upper-cased.
void NormaliseCity(std::string& city, std::string_view default_city);

}  // namespace bbs::morvane
