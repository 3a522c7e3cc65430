// Where the search for a session entry's name ends: the lowest-numbered
// record among records 1 to `whole_records` whose 31-byte name field equals
// the name. The name fields are read once, at the first search, instead of
// once per entry; this gives the same answers as a scan from record 1 for
// every entry because a city update never changes a name field (it rewrites
// it with the entry name, which equals it byte for byte).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace bbs {
class Files;
}

namespace bbs::morvane {

class NameIndex {
 public:
  // `number` is the user file, open for random access with its field map
  // laid (field 0 is the name field).
  NameIndex(Files& files, int number, std::int32_t whole_records);

  // The record number, or 0 when no record holds the name. The first call
  // reads records 1 to whole_records, raising what a record read raises.
  std::int32_t FirstRecordWith(const std::string& name);

 private:
  void Build();

  Files& files_;
  int number_;
  std::int32_t whole_records_;
  bool built_ = false;
  std::unordered_map<std::string, std::int32_t> first_record_;
};

}  // namespace bbs::morvane
