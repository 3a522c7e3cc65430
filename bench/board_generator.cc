/*
 * Builds benchmark boards in memory from a seed: user records, the session entries that refer to
 * them, and the work file expected from them. GenerateUsers makes the records first;
 * UserFileBytes, SessionFileBytes and WorkFileBytes then turn that same list into file contents.
 * Random choices go through one Random per generating call, whose state moves on with each draw,
 * so adding, dropping or reordering a draw changes everything after it. The work file takes no
 * draws: it is worked out by reading the finished records back, with the same level and name tests
 * that a scan of the user file applies.
 */
#include "bench/board_generator.h"

#include <array>
#include <cctype>
#include <string_view>
#include <unordered_set>

#include "common/user_record.h"

namespace bbs::bench {
namespace {

// The tables' order and sizes are part of the output, since a draw picks by index. A declared size
// larger than its list would leave empty names at the end for Pick to return.
constexpr std::array<std::string_view, 96> kFirstNames = {
    "JOHN",    "MARY",     "ROBERT",  "PATRICIA",  "MICHAEL", "LINDA",     "WILLIAM", "BARBARA",
    "DAVID",   "SUSAN",    "RICHARD", "KAREN",     "JOSEPH",  "NANCY",     "THOMAS",  "BETTY",
    "CHARLES", "DONNA",    "DANIEL",  "CAROL",     "MARK",    "SANDRA",    "PAUL",    "SHARON",
    "STEVEN",  "LAURA",    "KENNETH", "DEBORAH",   "GEORGE",  "JESSICA",   "EDWARD",  "SHIRLEY",
    "BRIAN",   "CYNTHIA",  "RONALD",  "ANGELA",    "ANTHONY", "MELISSA",   "KEVIN",   "BRENDA",
    "JASON",   "AMY",      "JEFFREY", "ANNA",      "GARY",    "REBECCA",   "TIMOTHY", "VIRGINIA",
    "JOSE",    "KATHLEEN", "LARRY",   "PAMELA",    "FRANK",   "MARTHA",    "SCOTT",   "DEBRA",
    "ERIC",    "AMANDA",   "STEPHEN", "STEPHANIE", "ANDREW",  "CAROLYN",   "RAYMOND", "CHRISTINE",
    "GREGORY", "MARIE",    "JOSHUA",  "JANET",     "JERRY",   "CATHERINE", "DENNIS",  "FRANCES",
    "WALTER",  "ANN",      "PATRICK", "JOYCE",     "PETER",   "DIANE",     "HAROLD",  "ALICE",
    "DOUGLAS", "JULIE",    "HENRY",   "HEATHER",   "CARL",    "TERESA",    "ARTHUR",  "DORIS",
    "RYAN",    "GLORIA",   "ROGER",   "EVELYN",    "JOE",     "JEAN",      "JUAN",    "CHERYL",
};

// These also fill the password field, so a change here alters more than names.
constexpr std::array<std::string_view, 128> kSurnames = {
    "SMITH",     "JOHNSON",   "WILLIAMS",  "BROWN",      "JONES",     "MILLER",    "DAVIS",
    "GARCIA",    "RODRIGUEZ", "WILSON",    "MARTINEZ",   "ANDERSON",  "TAYLOR",    "THOMAS",
    "HERNANDEZ", "MOORE",     "MARTIN",    "JACKSON",    "THOMPSON",  "WHITE",     "LOPEZ",
    "LEE",       "GONZALEZ",  "HARRIS",    "CLARK",      "LEWIS",     "ROBINSON",  "WALKER",
    "PEREZ",     "HALL",      "YOUNG",     "ALLEN",      "SANCHEZ",   "WRIGHT",    "KING",
    "SCOTT",     "GREEN",     "BAKER",     "ADAMS",      "NELSON",    "HILL",      "RAMIREZ",
    "CAMPBELL",  "MITCHELL",  "ROBERTS",   "CARTER",     "PHILLIPS",  "EVANS",     "TURNER",
    "TORRES",    "PARKER",    "COLLINS",   "EDWARDS",    "STEWART",   "FLORES",    "MORRIS",
    "NGUYEN",    "MURPHY",    "RIVERA",    "COOK",       "ROGERS",    "MORGAN",    "PETERSON",
    "COOPER",    "REED",      "BAILEY",    "BELL",       "GOMEZ",     "KELLY",     "HOWARD",
    "WARD",      "COX",       "DIAZ",      "RICHARDSON", "WOOD",      "WATSON",    "BROOKS",
    "BENNETT",   "GRAY",      "JAMES",     "REYES",      "CRUZ",      "HUGHES",    "PRICE",
    "MYERS",     "LONG",      "FOSTER",    "SANDERS",    "ROSS",      "MORALES",   "POWELL",
    "SULLIVAN",  "RUSSELL",   "ORTIZ",     "JENKINS",    "GUTIERREZ", "PERRY",     "BUTLER",
    "BARNES",    "FISHER",    "HENDERSON", "COLEMAN",    "SIMMONS",   "PATTERSON", "JORDAN",
    "REYNOLDS",  "HAMILTON",  "GRAHAM",    "KIM",        "GONZALES",  "ALEXANDER", "RAMOS",
    "WALLACE",   "GRIFFIN",   "WEST",      "COLE",       "HAYES",     "CHAVEZ",    "GIBSON",
    "BRYANT",    "ELLIS",     "STEVENS",   "MURRAY",     "FORD",      "MARSHALL",  "OWENS",
    "MCDONALD",  "HARRISON",
};

// Handles that some callers give instead of a name.
constexpr std::array<std::string_view, 16> kHandles = {
    "GANDALF", "ZORRO",  "NIGHTOWL", "SPARKY",   "MODEMMAN", "HACKER",  "WIZARD", "TRAVELER",
    "MERLIN",  "SHADOW", "BLUEBOX",  "MAVERICK", "PHOENIX",  "COMPUTE", "DRAGON", "VOYAGER",
};

// Surnames that no stored user has: session entries for callers who never
// logged on.
constexpr std::array<std::string_view, 12> kVisitorSurnames = {
    "OKAFOR",    "LINDQVIST", "NAKAMURA",   "PETROVIC",   "OYELARAN",    "KOWALCZYK",
    "HALVORSEN", "DUBROVSKY", "ACHTERBERG", "VILLANUEVA", "MACALLISTER", "ZIELINSKI",
};

// Each entry has a comma before the state, which SessionCity cuts at, and fits the 24-byte city
// field; the longest is 20 characters.
constexpr std::array<std::string_view, 40> kCities = {
    "SPRINGFIELD, IL", "DENVER, CO",         "BOULDER, CO",     "PORTLAND, OR",
    "SEATTLE, WA",     "AUSTIN, TX",         "HOUSTON, TX",     "DALLAS, TX",
    "PHOENIX, AZ",     "TUCSON, AZ",         "CHICAGO, IL",     "PEORIA, IL",
    "COLUMBUS, OH",    "DAYTON, OH",         "TOLEDO, OH",      "DETROIT, MI",
    "LANSING, MI",     "MADISON, WI",        "MILWAUKEE, WI",   "DES MOINES, IA",
    "OMAHA, NE",       "WICHITA, KS",        "TULSA, OK",       "LITTLE ROCK, AR",
    "MEMPHIS, TN",     "NASHVILLE, TN",      "ATLANTA, GA",     "SAVANNAH, GA",
    "RALEIGH, NC",     "RICHMOND, VA",       "BALTIMORE, MD",   "PITTSBURGH, PA",
    "ALBANY, NY",      "ROCHESTER, NY",      "HARTFORD, CT",    "PROVIDENCE, RI",
    "BURLINGTON, VT",  "SALT LAKE CITY, UT", "ALBUQUERQUE, NM", "COLORADO SPRINGS, CO",
};

// The sysop level, 10, must stay out of this list, or users meant to be active would be dropped as
// sysops.
constexpr std::array<int, 9> kHighLevels = {11, 15, 20, 25, 30, 50, 99, 100, 255};

// One draw, with the bound taken from the array's own type, so the index stays in range for any
// table that is not empty.
template <std::size_t N>
std::string_view Pick(Random& random, const std::array<std::string_view, N>& words) {
  return words[random.Below(static_cast<int>(N))];
}

// Gives exactly `width` characters: longer text is cut, shorter text filled with blanks.
std::string Padded(std::string_view text, int width) {
  std::string padded(text.substr(0, width));
  padded.resize(width, ' ');
  return padded;
}

// Drops trailing blanks only. Text that is all blanks gives an empty string, because the npos case
// is turned into length 0.
std::string RightTrimmed(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// Lowers every letter that does not follow a blank and raises none, so it expects capitals: "JOHN
// SMITH" becomes "John Smith".
std::string TitleCase(std::string_view name) {
  std::string titled(name);
  bool word_start = true;
  for (char& c : titled) {
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF.
    if (!word_start) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    word_start = c == ' ';
  }
  return titled;
}

std::string LowerCase(std::string_view name) {
  std::string lowered(name);
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

std::string TwoWordName(Random& random) {
  return std::string(Pick(random, kFirstNames)) + " " + std::string(Pick(random, kSurnames));
}

// A caller's name as the board stored it: mostly two words in capitals, some
// with a middle initial or name or a suffix, some typed in lower or mixed case,
// a few single-word handles.
std::string ActiveName(Random& random) {
  // Both names are drawn before the kind is looked at, so even a handle uses them up. The limits
  // are running totals out of 100: 70 plain, 10 with an initial, 5 with a middle name, 3 with a
  // suffix, 5 in title case, 3 in lower case and 4 handles.
  int kind = random.Below(100);
  std::string first(Pick(random, kFirstNames));
  std::string surname(Pick(random, kSurnames));
  if (kind < 70) return first + " " + surname;
  if (kind < 80) return first + " " + static_cast<char>('A' + random.Below(26)) + " " + surname;
  if (kind < 85) return first + " " + std::string(Pick(random, kFirstNames)) + " " + surname;
  if (kind < 88) return first + " " + surname + (random.Chance(50) ? " JR" : " III");
  if (kind < 93) return TitleCase(first + " " + surname);
  if (kind < 96) return LowerCase(first + " " + surname);
  return std::string(Pick(random, kHandles));
}

int ActiveLevel(Random& random) {
  // 85 in 100 get 5 to 9 (5 plus 0 to 4); the rest take a level above 10. Neither branch can give
  // the sysop level.
  if (random.Chance(85)) return kMinimumSecurity + random.Below(kSysopLevel - kMinimumSecurity);
  return kHighLevels[random.Below(static_cast<int>(kHighLevels.size()))];
}

// Positions count from 1. Exactly `width` bytes replace `width` bytes, so the record keeps its
// length and later fields do not move.
void PutText(Record& record, int position, int width, std::string_view text) {
  record.replace(position - 1, width, Padded(text, width));
}

// Low byte first: 300 at position 49 puts 44 in record[48] and 1 in record[49].
void PutShort(Record& record, int position, int value) {
  record[position - 1] = static_cast<char>(value & 0xFF);
  record[position] = static_cast<char>((value >> 8) & 0xFF);
}

// For 0 to 99 only; 7 gives "07". A larger value would give a character that is not a digit.
std::string TwoDigits(int value) {
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

std::string DateText(Random& random) {
  // Days stop at 28, so every month drawn makes a real date.
  return TwoDigits(1 + random.Below(12)) + "-" + TwoDigits(1 + random.Below(28)) + "-" +
         TwoDigits(86 + random.Below(4));
}

std::string PhoneText(Random& random) {
  static constexpr std::array<std::string_view, 8> kAreaCodes = {"303", "312", "217", "503",
                                                                 "206", "512", "602", "614"};
  std::string number(Pick(random, kAreaCodes));
  number.append("-").append(std::to_string(200 + random.Below(800))).append("-");
  int line = random.Below(10000);
  // Split in two pairs to keep leading zeros: 42 becomes "00" and "42".
  number += TwoDigits(line / 100) + TwoDigits(line % 100);
  return number;
}

// The board's own bytes around the three fields that the programs read.
void FillBoardData(Record& record, Random& random) {
  PutText(record, 32, 15, Pick(random, kSurnames));  // password
  PutShort(record, 49, random.Below(2000));          // times on
  PutShort(record, 51, random.Below(100));           // uploads
  PutShort(record, 53, random.Below(500));           // downloads
  PutText(record, 55, 8, DateText(random));          // last date on
  PutText(record, 87, 14, PhoneText(random));
  PutText(record, 101, 5, TwoDigits(random.Below(24)) + ":" + TwoDigits(random.Below(60)));
  // Direct indexes count from 0, unlike the Put functions: record[105] is position 106, just after
  // the five-byte time at 101 to 105.
  record[105] = 23;                             // page length
  record[106] = "XYZK"[random.Below(4)];        // protocol
  record[107] = random.Chance(30) ? 'Y' : 'N';  // expert mode
  PutShort(record, 109, random.Below(120));     // minutes today
  PutShort(record, 111, random.Below(3000));    // kilobytes up
  PutShort(record, 113, random.Below(9000));    // kilobytes down
  PutText(record, 115, 8, DateText(random));    // first date on
}

// Starts from zero bytes, so positions that neither step writes, such as 123 to 128, stay zero and
// the same on every run.
Record UserRecord(Random& random, std::string_view name, int level) {
  Record record(user_record::kLength, '\0');
  FillBoardData(record, random);
  PutUserFields(record, name, static_cast<std::int16_t>(level), Pick(random, kCities));
  return record;
}

// A view into the record, not a copy: it must not outlive the record or be used after the record
// changes.
std::string_view NameField(const Record& record) {
  return std::string_view(record).substr(user_record::kName.offset, user_record::kName.width);
}

std::string_view CityField(const Record& record) {
  return std::string_view(record).substr(user_record::kCity.offset, user_record::kCity.width);
}

int SecurityLevel(const Record& record) {
  const std::size_t low = user_record::kSecurity.offset;
  // The bytes are read as unsigned, or level 255 would come out negative from its low byte.
  int value =
      static_cast<unsigned char>(record[low]) + 256 * static_cast<unsigned char>(record[low + 1]);
  // Turns the 16-bit pattern into a signed value: 65535 becomes -1.
  return value >= 32768 ? value - 65536 : value;
}

// The bulletin's name order: the first word moved behind the rest.
std::string ListedName(std::string_view name) {
  // Given the padded field, "JOHN Q SMITH" gives "Q SMITH, JOHN". A handle such as "ZORRO" still
  // finds a blank, in its padding, and gives ", ZORRO".
  std::size_t blank = name.find(' ');
  if (blank == std::string_view::npos) return std::string(name);
  return RightTrimmed(name.substr(blank + 1)) + ", " + std::string(name.substr(0, blank));
}

// The name test compares an unsigned byte with 'A', so lower-case names pass and blank, deleted
// ones fail whatever their level.
bool IsActive(const Record& record) {
  int level = SecurityLevel(record);
  if (level < kMinimumSecurity || level == kSysopLevel) return false;
  return static_cast<unsigned char>(record[0]) >= 'A';
}

// A search that upper-cases the session name can only find names stored without lower-case
// letters. The level plays no part, so the sysop and low-security users can be matched too.
bool IsMatchable(const Record& record) {
  std::string_view name = NameField(record);
  return name[0] >= 'A' && name[0] <= 'Z' &&
         name.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string_view::npos;
}

std::string SessionCity(Random& random) {
  // The morvane floor replaces "*" with the default city from its parameter file.
  if (random.Chance(5)) return "*";
  std::string_view city = Pick(random, kCities);
  // Without its state the city has no comma and can go unquoted; the full form needs the quotes,
  // or its comma would end the field early.
  if (random.Chance(15)) return std::string(city.substr(0, city.find(',')));
  std::string quoted = "\"";
  quoted.append(city).append("\"");
  return quoted;
}

std::string SessionName(Random& random, const std::vector<Record>& users,
                        const std::vector<int>& matchable,
                        const std::unordered_set<std::string>& stored) {
  // The empty test comes first and keeps the later pick from calling Below(0), a division by zero.
  if (matchable.empty() || random.Chance(15)) {
    std::string name;
    do {
      // The candidate is padded before the lookup because `stored` holds whole 31-byte name
      // fields; an unpadded name would never be found there.
      name = std::string(Pick(random, kFirstNames)) + " " +
             std::string(Pick(random, kVisitorSurnames));
    } while (stored.count(Padded(name, user_record::kName.width)) != 0);
    return random.Chance(50) ? TitleCase(name) : name;
  }
  const Record& user = users[matchable[random.Below(static_cast<int>(matchable.size()))]];
  std::string name = RightTrimmed(NameField(user));
  // Half keep the stored capitals, three in ten are in title case and two in ten in lower case;
  // upper-casing any of them gives the stored name again.
  int spelling = random.Below(10);
  if (spelling < 5) return name;
  if (spelling < 8) return TitleCase(name);
  return LowerCase(name);
}

}  // namespace

std::uint64_t Random::Next() {
  // The sum wraps modulo 2^64, which is well defined for unsigned numbers. Only this sum is kept
  // as state; the mixing below works on a copy.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

int Random::Below(int bound) {
  // The remainder is taken in 64 unsigned bits, so it is never negative and fits an int.
  return static_cast<int>(Next() % static_cast<std::uint64_t>(bound));
}

std::vector<Record> GenerateUsers(std::uint64_t seed, int count) {
  Random random(seed);
  std::vector<Record> users;
  users.reserve(count);
  // `count` only ends the loop and enters no draw, which is why a shorter board is a prefix of a
  // longer one with the same seed.
  for (int number = 1; number <= count; ++number) {
    if (number == 1) {
      users.push_back(UserRecord(random, TwoWordName(random), kSysopLevel));
      continue;
    }
    int kind = random.Below(100);
    if (kind < 90) {
      // A statement of its own puts the name's draws ahead of the level's; C++ does not fix the
      // order in which the arguments of one call are evaluated.
      std::string name = ActiveName(random);
      users.push_back(UserRecord(random, name, ActiveLevel(random)));
    } else if (kind < 96) {
      std::string name = TwoWordName(random);
      // Levels 0 to 4, all below the minimum.
      users.push_back(UserRecord(random, name, random.Below(kMinimumSecurity)));
    } else {
      // The level would pass as active, so only the blank name keeps this record out of the work
      // file.
      users.push_back(UserRecord(random, "", ActiveLevel(random)));
    }
  }
  return users;
}

std::string UserFileBytes(const std::vector<Record>& users) {
  std::string bytes;
  bytes.reserve(users.size() * user_record::kLength);
  // Appending by string length keeps the zero bytes inside a record; record n starts at (n - 1) *
  // kLength.
  for (const Record& record : users) bytes += record;
  return bytes;
}

std::string SessionFileBytes(std::uint64_t seed, int count, const std::vector<Record>& users) {
  std::vector<int> matchable;
  std::unordered_set<std::string> stored;
  for (std::size_t index = 0; index < users.size(); ++index) {
    // Every name goes in, even those that cannot be matched, so an unknown caller never gets a
    // name some record holds exactly.
    stored.insert(std::string(NameField(users[index])));
    if (IsMatchable(users[index])) matchable.push_back(static_cast<int>(index));
  }
  // The changed seed gives the entries a stream apart from the one GenerateUsers starts from the
  // same seed.
  Random random(seed ^ 0x5E55109DA7AULL);
  std::string bytes;
  for (int entry = 0; entry < count; ++entry) {
    bytes += SessionName(random, users, matchable, stored);
    bytes += ",";
    bytes += SessionCity(random);
    bytes += "\r\n";
  }
  return bytes;
}

std::string WorkFileBytes(const std::vector<Record>& users) {
  std::string bytes;
  for (const Record& record : users) {
    if (!IsActive(record)) continue;
    bytes += "\"";
    // The name loses its padding but the city keeps its own, so each line carries all 24 city
    // bytes.
    bytes += ListedName(NameField(record));
    bytes += "\",\"";
    bytes += CityField(record);
    bytes += "\"\r\n";
  }
  return bytes;
}

}  // namespace bbs::bench
