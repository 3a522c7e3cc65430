// A made-up bulletin board for benchmarks: a user file, a session data file
// and the work file that the bulletin generator writes from that user file.
//
// Everything follows from the seed alone, with a generator of our own (the
// standard distributions differ between libraries), so two machines make the
// same bytes. Records are generated in order: the first 4,096 records of a
// 32,767-record board are the 4,096-record board. Session entries are too:
// one entry is the first line of the 10,000-entry file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bbs::bench {

// SplitMix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // A whole number from 0 to bound - 1 (bound above 0).
  int Below(int bound);
  // True percent times in a hundred.
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  std::uint64_t state_;
};

// The user record of common/user_record.h, with the board's own data around
// its three fields, positions counted from 1 as the board's documentation
// does:
//   1-31  name, blank padded         47-48  security level, low byte first
//   32-46 password, blank padded     49-62  counters and last date on
//   63-86 city, blank padded         87-128 phone, last time on, settings

// The levels of the default parameter file, which the benchmark board uses.
constexpr int kMinimumSecurity = 5;
constexpr int kSysopLevel = 10;

using Record = std::string;  // always user_record::kLength bytes

// N user records: record 1 is the SYSOP; about nine in ten of the rest are
// active users, the others low-security records or blank (deleted) names.
std::vector<Record> GenerateUsers(std::uint64_t seed, int count);

// The user file: the records back to back.
std::string UserFileBytes(const std::vector<Record>& users);

// M session entries "name,city" with CR LF: most name a user of the file
// (in upper, title or lower case), some name nobody.
std::string SessionFileBytes(std::uint64_t seed, int count, const std::vector<Record>& users);

// The work file tmpuser that a run with the default levels writes: one
// quoted "SURNAME, FIRST","CITY" line per active user, in record order.
std::string WorkFileBytes(const std::vector<Record>& users);

}  // namespace bbs::bench
