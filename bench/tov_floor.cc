// The floor of tov: a lean program that does the file work of a complete tov
// run and nothing else, so that bench/run can say how far tov is from it.
//
// In the working directory, as tov does: takes the directory's lock (an
// advisory flock on "."), catches SIGINT, SIGTERM and SIGHUP (a run stopped so
// leaves the old bulletin), reads tov.prm (five lines), scans the user file,
// writes tmpuser, sorts it into tmpuser2 in the built-in sort's order, reads
// tmpuser2 back, appends the bulletin entry to tov.log, writes the bulletin
// (into a new unnamed file beside the old one, synced, given the old one's
// mode, and renamed over it) and removes the work files. The work files are
// removed and created anew without following links, and read into memory
// (never mapped: another process could cut them short). The files it leaves
// are byte for byte those of tov on the benchmark boards, which is what
// bench/run checks.
//
// It takes no more fresh memory than the work needs: the user file is
// mapped; one 64 KiB buffer carries every file written, the bulletin too,
// which is written as it is composed; the work file's bytes are read into one
// buffer, which then takes the sorted file's bytes, of the same length; the
// sort's line list is then the bulletin's entry list.
//
// No screen, no recovery: any failure stops it with status 1. What the
// benchmark boards never hold is left out: a title too long for one line,
// bytes below 32 inside a bulletin cell (they take no column), NUL bytes in a
// city (the field-reading rule drops them), an empty user file.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kRecordLength = 128;
constexpr std::size_t kNameWidth = 31;
constexpr std::size_t kSecurityOffset = 46;
constexpr std::size_t kCityOffset = 62;
constexpr std::size_t kCityWidth = 24;
constexpr std::size_t kCellWidth = 37;
constexpr char kWorkFile[] = "tmpuser";
constexpr char kSortedWorkFile[] = "tmpuser2";

[[noreturn]] void Stop(const char* what) {
  std::perror(what);
  std::exit(1);
}

int Open(const char* name, int flags) {
  const int descriptor = ::open(name, flags | O_CLOEXEC, 0666);
  if (descriptor < 0) Stop(name);
  return descriptor;
}

// Whatever stands at the name is removed; the file is created anew there.
int OpenNew(const char* name) {
  if (::unlink(name) != 0 && errno != ENOENT) Stop(name);
  return Open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
}

std::size_t SizeOf(int descriptor) {
  struct stat status;
  if (::fstat(descriptor, &status) != 0) Stop("fstat");
  return static_cast<std::size_t>(status.st_size);
}

void WriteAt(int descriptor, std::string_view bytes, std::size_t offset) {
  while (!bytes.empty()) {
    const ssize_t put =
        ::pwrite(descriptor, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (put <= 0) Stop("pwrite");
    bytes.remove_prefix(static_cast<std::size_t>(put));
    offset += static_cast<std::size_t>(put);
  }
}

// The file's bytes into `bytes`, whose room is reused.
void ReadWholeFile(const char* name, std::string& bytes) {
  const int descriptor = Open(name, O_RDONLY);
  bytes.resize(SizeOf(descriptor));
  if (::pread(descriptor, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    Stop(name);
  }
  ::close(descriptor);
}

std::string ReadSmallFile(const char* name) {
  std::string bytes;
  ReadWholeFile(name, bytes);
  return bytes;
}

// --- The lock and the signals, as tov takes them.

volatile sig_atomic_t interrupted = 0;

void NoteInterrupt(int) { interrupted = 1; }

void CatchInterrupts() {
  ::signal(SIGPIPE, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = NoteInterrupt;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    if (::sigaction(signal, &action, nullptr) != 0) Stop("sigaction");
  }
}

void StopWhenInterrupted() {
  if (interrupted) Stop("interrupted");
}

// Held until the process ends.
void LockWorkingDirectory() {
  const int directory = Open(".", O_RDONLY | O_DIRECTORY);
  if (::flock(directory, LOCK_EX | LOCK_NB) != 0) Stop("flock");
}

// A file's bytes, mapped for reading. Past its end, up to the end of the last
// page, the mapping reads as zero bytes.
class MappedFile {
 public:
  explicit MappedFile(const char* name) {
    const int descriptor = Open(name, O_RDONLY);
    size_ = SizeOf(descriptor);
    void* bytes =
        ::mmap(nullptr, std::max<std::size_t>(size_, 1), PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (bytes == MAP_FAILED) Stop("mmap");
    ::close(descriptor);
    bytes_ = static_cast<const char*>(bytes);
  }
  ~MappedFile() { ::munmap(const_cast<char*>(bytes_), std::max<std::size_t>(size_, 1)); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::string_view text() const { return std::string_view(bytes_, size_); }

 private:
  const char* bytes_;
  std::size_t size_;
};

// An open file written from its start through `buffer` (its room reused), 64
// KiB at a time; Flush writes out the rest.
class PieceWriter {
 public:
  static constexpr std::size_t kPieceSize = 64 * 1024;

  PieceWriter(int descriptor, std::string& buffer) : descriptor_(descriptor), buffer_(buffer) {
    buffer_.clear();
    buffer_.reserve(kPieceSize);
  }
  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;

  int descriptor() const { return descriptor_; }

  // The bytes, written out once a piece is full: a text may be added a
  // part at a time (Room, then Added).
  void Add(std::string_view bytes) {
    std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    Added(bytes.size());
  }
  void Add(char byte) { Add(std::string_view(&byte, 1)); }
  void AddBlanks(std::size_t count) {
    std::memset(Room(count), ' ', count);
    Added(count);
  }
  // Room for `count` more bytes (at most a piece), at the end of the piece.
  char* Room(std::size_t count) {
    if (buffer_.size() + count > kPieceSize) Flush();
    used_ = buffer_.size();
    buffer_.resize(used_ + count);
    return buffer_.data() + used_;
  }
  // `count` of the bytes of the last Room are taken; the rest is given back.
  void Added(std::size_t count) { buffer_.resize(used_ + count); }

  void Flush() {
    WriteAt(descriptor_, buffer_, offset_);
    offset_ += buffer_.size();
    buffer_.clear();
  }

 private:
  int descriptor_;
  std::string& buffer_;
  std::size_t offset_ = 0;
  std::size_t used_ = 0;
};

// A work file: created anew, written through `buffer`, closed.
class WorkFileWriter : public PieceWriter {
 public:
  WorkFileWriter(const char* name, std::string& buffer) : PieceWriter(OpenNew(name), buffer) {}
  ~WorkFileWriter() {
    Flush();
    ::close(descriptor());
  }
};

// --- tov.prm: three lines, then the two levels on lines of their own.

struct Parameters {
  std::string user_file;
  std::string bulletin_file;
  std::string title;
  float minimum = 0;
  float sysop = 0;
};

Parameters ReadParameters() {
  const std::string text = ReadSmallFile("tov.prm");
  std::string_view rest = text;
  auto next_line = [&rest] {
    const std::size_t end = std::min(rest.find("\r\n"), rest.size());
    const std::string line(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 2, rest.size()));
    return line;
  };
  Parameters parameters;
  parameters.user_file = next_line();
  parameters.bulletin_file = next_line();
  parameters.title = next_line();
  parameters.minimum = std::strtof(next_line().c_str(), nullptr);
  parameters.sysop = std::strtof(next_line().c_str(), nullptr);
  return parameters;
}

// --- The scan: one work-file line per active user.

struct Counts {
  int active_users = 0;
  int sysop_records = 0;
  int low_security_records = 0;
};

// The replacements that keep a text on its line and in its quotes.
void MakeSafe(char* begin, char* end) {
  for (char* byte = begin; byte != end; ++byte) {
    const char c = *byte;
    *byte = c == '"' ? '\'' : (c == '\r' || c == '\n' || c == '\x1a') ? ' ' : c;
  }
}

// "LISTED NAME","CITY" CR LF into `line`, the listed name being the name
// field with its first word moved behind the rest: "REST, FIRST".
void WorkLine(const char* record, std::string& line) {
  const std::string_view name(record, kNameWidth);
  line.assign(1, '"');
  const std::size_t blank = name.find(' ');
  if (blank == std::string_view::npos) {
    line += name;
  } else {
    std::string_view rest = name.substr(blank + 1);
    rest = rest.substr(0, rest.find_last_not_of(' ') + 1);
    line.append(rest).append(", ").append(name.substr(0, blank));
  }
  MakeSafe(line.data() + 1, line.data() + line.size());
  line += "\",\"";
  const std::size_t city_start = line.size();
  line.append(record + kCityOffset, kCityWidth);
  MakeSafe(line.data() + city_start, line.data() + line.size());
  line += "\"\r\n";
}

// Writes tmpuser through `piece`.
Counts ScanUsers(const Parameters& parameters, std::string& piece) {
  const MappedFile user_file(parameters.user_file.c_str());
  const std::string_view users = user_file.text();
  const float record_count = static_cast<float>(static_cast<double>(users.size()) / kRecordLength);
  WorkFileWriter out(kWorkFile, piece);
  std::string line;
  Counts counts;
  float record_number = 1;
  // A short last record is read with zero bytes for its missing ones.
  for (std::size_t offset = 0; offset < users.size(); offset += kRecordLength, record_number += 1) {
    const char* record = users.data() + offset;
    const unsigned char first = static_cast<unsigned char>(record[0]);
    const auto security = static_cast<float>(
        static_cast<std::int16_t>(static_cast<unsigned char>(record[kSecurityOffset]) |
                                  static_cast<unsigned char>(record[kSecurityOffset + 1]) << 8));
    if (security < parameters.minimum) {
      if (record_number < record_count && first > 64 && security > -32000) {
        ++counts.low_security_records;
      }
    } else if (security == parameters.sysop) {
      ++counts.sysop_records;
    } else if (first >= 'A') {
      WorkLine(record, line);
      out.Add(line);
      ++counts.active_users;
    }
  }
  return counts;
}

// --- The sort: a-z folded to A-Z, a line before a longer one it begins,
// lines equal when folded in the order of their raw bytes.

constexpr std::size_t kKeyWords = 3;

// A line of a mapped work file; for the sort with its first 24 folded bytes
// packed big-endian into three numbers, which order like those bytes.
struct Line {
  std::uint64_t key[kKeyWords];
  std::uint32_t offset;
  std::uint32_t length;  // without the line end
};

unsigned char Folded(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
}

// Every line of the work file is longer than the key: its city alone is 24 bytes.
Line LineAt(std::string_view text, std::size_t offset, std::size_t length) {
  unsigned char bytes[8 * kKeyWords];
  std::memcpy(bytes, text.data() + offset, sizeof bytes);
  for (unsigned char& byte : bytes) byte = Folded(static_cast<char>(byte));
  Line line{{}, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length)};
  for (std::size_t word = 0; word < kKeyWords; ++word) {
    for (std::size_t i = 0; i < 8; ++i) line.key[word] = line.key[word] << 8 | bytes[8 * word + i];
  }
  return line;
}

// For lines whose first 24 folded bytes are equal.
bool BeforeFrom(std::string_view a, std::string_view b, std::size_t from) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = from; i < common; ++i) {
    if (Folded(a[i]) != Folded(b[i])) return Folded(a[i]) < Folded(b[i]);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Reads tmpuser into `work` and writes its lines sorted to tmpuser2 through
// `piece`; `lines` keeps its room for the list.
void SortWorkFile(std::string& work, std::vector<Line>& lines, std::string& piece) {
  ReadWholeFile(kWorkFile, work);
  const std::string_view text = work;
  lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t line_feed = text.find('\n', start);
    lines.push_back(LineAt(text, start, line_feed - 1 - start));
    start = line_feed + 1;
  }
  std::sort(lines.begin(), lines.end(), [text](const Line& a, const Line& b) {
    for (std::size_t word = 0; word < kKeyWords; ++word) {
      if (a.key[word] != b.key[word]) return a.key[word] < b.key[word];
    }
    return BeforeFrom(text.substr(a.offset, a.length), text.substr(b.offset, b.length),
                      8 * kKeyWords);
  });
  WorkFileWriter out(kSortedWorkFile, piece);
  for (const Line& line : lines) {
    out.Add(text.substr(line.offset, line.length));
    out.Add("\r\n");
  }
}

// --- tov.log and the clock.

struct Now {
  std::string date;  // MM-DD-YYYY
  std::string time;  // HH:MM:SS, to the nearest second within the day
  int weekday;       // 0 = Sunday
  int month;         // 1 to 12
};

Now ReadClock() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  int seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  if (now.tv_nsec >= 500'000'000) seconds = std::min(seconds + 1, 24 * 3600 - 1);
  char date[32];
  char time[32];
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return {date, time, local.tm_wday, local.tm_mon + 1};
}

// A count as numbers are written: a sign place, the digits, a blank.
std::string Number(int value) {
  char text[16];
  std::snprintf(text, sizeof text, " %d ", value);
  return text;
}

// Appends at the first end-of-file mark among the last 128 bytes, or at the end.
void AppendToLog(std::string_view entry) {
  const int descriptor = Open("tov.log", O_RDWR | O_CREAT);
  std::size_t at = SizeOf(descriptor);
  char last[128];
  const std::size_t window = std::min<std::size_t>(at, sizeof last);
  if (window > 0 && ::pread(descriptor, last, window, static_cast<off_t>(at - window)) ==
                        static_cast<ssize_t>(window)) {
    if (const void* mark = std::memchr(last, 26, window)) {
      at = at - window + static_cast<std::size_t>(static_cast<const char*>(mark) - last);
    }
  }
  WriteAt(descriptor, entry, at);
  ::close(descriptor);
}

void LogBulletinCreated(const Parameters& parameters, const Counts& counts) {
  const Now now = ReadClock();
  AppendToLog(parameters.bulletin_file + " created with" + Number(counts.active_users) +
              "active users on " + now.date + " at " + now.time + "\r\n          " +
              Number(counts.sysop_records) + "SYSOP user(s) and" +
              Number(counts.low_security_records) + "low security user(s) ignored\r\n");
}

// --- The bulletin.

constexpr std::string_view kBorderLine =
    ":::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::\r\n";
constexpr std::string_view kDividerRow =
    ":                                      :                                      :\r\n";

std::string DateStamp() {
  static constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
  static constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
  const Now now = ReadClock();
  return std::string("Current as of ") + kWeekdays[now.weekday] + ", " + kMonths[now.month - 1] +
         " " + now.date.substr(3, 2) + ", " + now.date.substr(6, 4) + " at " +
         now.time.substr(0, 5);
}

// ":", the text from its centring column on, ":" in column 79 (a text of at
// most 77 bytes).
void AddCentredLine(PieceWriter& out, std::string_view text) {
  const int column =
      static_cast<int>(std::nearbyint((80.0 - static_cast<double>(text.size())) / 2));
  out.Add(':');
  out.AddBlanks(static_cast<std::size_t>(column - 2));
  out.Add(text);
  out.AddBlanks(static_cast<std::size_t>(78 - (column - 1) - static_cast<int>(text.size())));
  out.Add(":\r\n");
}

// The lines of tmpuser2 whose name begins with a byte from "A" up, into
// `entries` (its room reused).
void LoadList(std::string_view sorted, std::vector<Line>& entries) {
  entries.clear();
  for (std::size_t start = 0; start < sorted.size();) {
    const std::size_t line_feed = sorted.find('\n', start);
    if (static_cast<unsigned char>(sorted[start + 1]) >= 'A') {
      entries.push_back({{},
                         static_cast<std::uint32_t>(start),
                         static_cast<std::uint32_t>(line_feed - 1 - start)});
    }
    start = line_feed + 1;
  }
}

// ": " and the cell "NAME - CITY" of a "NAME","CITY" line, cut or padded to
// 37 columns; a blank cell for none.
void AddCell(PieceWriter& out, std::string_view sorted, const Line* entry) {
  out.Add(": ");
  char* const cell = out.Room(kCellWidth);
  std::size_t filled = 0;
  if (entry != nullptr) {
    const std::string_view line = sorted.substr(entry->offset, entry->length);
    const std::size_t name_end = line.find('"', 1);
    const std::size_t city_end = line.find('"', name_end + 3);
    for (const std::string_view part : {line.substr(1, name_end - 1), std::string_view(" - "),
                                        line.substr(name_end + 3, city_end - name_end - 3)}) {
      const std::size_t taken = std::min(part.size(), kCellWidth - filled);
      std::memcpy(cell + filled, part.data(), taken);
      filled += taken;
    }
  }
  std::memset(cell + filled, ' ', kCellWidth - filled);
  out.Added(kCellWidth);
}

void ComposeBulletin(PieceWriter& out, const Parameters& parameters, std::string_view sorted,
                     const std::vector<Line>& entries) {
  const std::size_t rows = (entries.size() + 1) / 2;
  out.Add(" \r\n");
  out.Add(kBorderLine);
  AddCentredLine(out, parameters.title);
  AddCentredLine(out, DateStamp());
  out.Add(kBorderLine);
  out.Add(kDividerRow);
  for (std::size_t row = 0; row < rows; ++row) {
    AddCell(out, sorted, &entries[row]);
    AddCell(out, sorted, row + rows < entries.size() ? &entries[row + rows] : nullptr);
    out.Add(":\r\n");
  }
  out.Add(kDividerRow);
  out.Add(kBorderLine);
}

// A new file in the old one's place: unnamed in its directory, given the old
// one's mode, written by `compose` through `piece`, synced, named and renamed
// over it; a run interrupted before the rename leaves the old one. (The
// boards' bulletins are single-link files of the running account, in the
// working directory.)
template <typename Compose>
void CommitByRename(const char* name, std::string& piece, const Compose& compose) {
  const int old = Open(name, O_WRONLY | O_CREAT);
  struct stat status;
  if (::fstat(old, &status) != 0) Stop("fstat");
  const int descriptor = Open(".", O_TMPFILE | O_WRONLY);
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) Stop("flock");
  if (::fchmod(descriptor, status.st_mode & 07777) != 0) Stop("fchmod");
  PieceWriter out(descriptor, piece);
  compose(out);
  out.Flush();
  if (::fsync(descriptor) != 0) Stop("fsync");
  StopWhenInterrupted();
  const std::string proc = "/proc/self/fd/" + std::to_string(descriptor);
  const std::string new_name = std::string(name) + ".tov-new";
  if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, new_name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    Stop("linkat");
  }
  if (::rename(new_name.c_str(), name) != 0) Stop("rename");
  ::close(descriptor);
  ::close(old);
}

}  // namespace

int main() {
  LockWorkingDirectory();
  CatchInterrupts();
  const Parameters parameters = ReadParameters();
  std::string piece;  // the buffer of every file written
  const Counts counts = ScanUsers(parameters, piece);

  std::string work;         // tmpuser's bytes, then tmpuser2's
  std::vector<Line> lines;  // the work file's lines, then the list's
  SortWorkFile(work, lines, piece);
  StopWhenInterrupted();

  ReadWholeFile(kSortedWorkFile, work);
  LoadList(work, lines);
  CommitByRename(parameters.bulletin_file.c_str(), piece,
                 [&](PieceWriter& out) { ComposeBulletin(out, parameters, work, lines); });
  LogBulletinCreated(parameters, counts);

  if (::unlink(kWorkFile) != 0 || ::unlink(kSortedWorkFile) != 0) Stop("unlink");
  return 0;
}
