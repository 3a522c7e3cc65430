// Where the search for a session entry's name is likely to end: the
// lowest-numbered record among records 1 to `whole_records` whose 31-byte
// name field held the name when the index was built. The name fields are
// read once, at the first search, instead of once per entry. A city update
// never changes a name field, but the board may while the run goes on, so the
// answer is a first guess that the caller checks on the record as it is then.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bbs {
class Files;
}

namespace bbs::morvane {

class NameIndex {
 public:
  // `number` is the user file, open for random access with records of at
  // least 31 bytes.
  NameIndex(Files& files, int number, std::int32_t whole_records);

  // The record number, or 0 when no record holds the name (always 0 for a
  // name that is not 31 bytes long). The first call reads records 1 to
  // whole_records, raising what a record read raises.
  std::int32_t FirstRecordWith(std::string_view name);

 private:
  // Open addressing with linear probing. A slot holds a record number (0 for
  // an empty slot) and more bits of its name's hash, so that a probe looks at
  // the name itself only when those agree.
  struct Slot {
    std::int32_t record = 0;
    std::uint32_t fingerprint = 0;
  };

  void Build();
  // The slot holding the record of `name`, or the empty slot where it goes.
  Slot& SlotOf(std::string_view name, std::size_t hash);
  std::string_view NameOf(std::int32_t record) const;

  Files& files_;
  int number_;
  std::int32_t whole_records_;
  bool built_ = false;
  // The name fields of records 1, 2, ... back to back.
  std::string names_;
  std::vector<Slot> slots_;
};

}  // namespace bbs::morvane
