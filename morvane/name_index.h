// Where the search for a session entry's name is likely to end: the
// lowest-numbered record among records 1 to `whole_records` whose 31-byte
// name field held the name when it was read. For a batch of one entry the
// search compares the name fields directly, in record order up to the first
// that holds its name: an index would not pay for itself. Otherwise every
// search uses the index, which reads the name fields once, in record order
// and only as far as the searches need: a name not yet seen reads on from where the last search
// stopped, taking every record it passes into the index, until a record
// holds the name or the file ends. A city update never changes a
// name field, but the board may while the run goes on, so the answer is a
// first guess that the caller checks on the record as it is then.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/user_record.h"

namespace bbs {
class Files;
}

namespace bbs::morvane {

// How many entries the batch holds.
enum class Batch { kOneEntry, kMore };

class NameIndex {
 public:
  // `number` is the user file, open for random access with records of at
  // least 31 bytes.
  NameIndex(Files& files, int number, std::int32_t whole_records, Batch batch = Batch::kMore);

  // The record number, or 0 when no record holds the name (always 0 for a
  // name that is not 31 bytes long). Raises what a record read raises.
  std::int32_t FirstRecordWith(std::string_view name);

 private:
  static constexpr std::size_t kNameWidth = user_record::kName.width;

  // One for each name the file holds, beside the first record holding it.
  // A board's file holds many names more than once, so this is smaller than
  // a copy of every name field, and the memory a run touches for the first
  // time costs it more than the instructions that use it.
  struct Entry {
    std::int32_t record;
    std::array<char, kNameWidth> name;
  };

  std::int32_t SearchDirectly(std::string_view name);
  void Prepare();
  // Takes the records after those read so far into the index, until one
  // holds `name`: its number, or 0 when the file ends first.
  std::int32_t ReadOnUntil(std::string_view name);
  // The slot holding the entry of `name` (31 bytes), or the empty slot where
  // its entry goes.
  std::uint32_t& SlotOf(std::string_view name);

  Files& files_;
  int number_;
  std::int32_t whole_records_;
  const Batch batch_;
  std::int32_t records_read_ = 0;  // into the index
  std::vector<Entry> entries_;
  // Open addressing with linear probing: a slot holds its entry's position
  // in entries_ plus 1, or 0 when it is empty.
  std::vector<std::uint32_t> slots_;
};

}  // namespace bbs::morvane
