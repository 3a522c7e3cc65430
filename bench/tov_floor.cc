// The floor of tov: a lean program that does the file work of a complete tov
// run and nothing else, so that bench/run can say how far tov is from it.
// bench/README.md lists that work and the rules whose output it copies; the
// floor-check test holds its files against tov's, byte for byte.
//
// The formats written once a run (the log entry, the date stamp, the
// centring of a line) come from tov's own pure functions; the rules applied
// to every record or entry (the work line, the sort's order, the bulletin's
// cell) are lean copies here, so that the floor stays a yardstick for them.
//
// It takes no more fresh memory than the work needs: the user file is
// mapped (a file cut short meanwhile ends the run in the error path, never
// by SIGBUS); one 64 KiB buffer carries every file written, the bulletin too,
// which is written as it is composed; the work file's bytes are read into one
// buffer, which then takes the sorted file's bytes, of the same length; the
// sort's line list is then the bulletin's entry list.
//
// No screen, no recovery: any failure stops it with status 1. What the
// benchmark and rule boards never hold is left out: a title too long for one
// line, bytes below 32 inside a bulletin cell (they take no column), NUL
// bytes in a city (the field-reading rule drops them), an empty or missing
// user file, a bulletin that must be written in place.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "tov/bulletin.h"
#include "tov/tov_log.h"
#include "tov/weekday.h"

namespace {

using bbs::tov::LogFacts;
using bbs::tov::LogKind;

constexpr std::size_t kRecordLength = 128;
constexpr std::size_t kNameWidth = 31;
constexpr std::size_t kSecurityOffset = 46;
constexpr std::size_t kCityOffset = 62;
constexpr std::size_t kCityWidth = 24;
constexpr std::size_t kCellWidth = 37;
constexpr char kParameterFile[] = "tov.prm";
constexpr char kLogFile[] = "tov.log";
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

struct stat StatusOf(int descriptor) {
  struct stat status;
  if (::fstat(descriptor, &status) != 0) Stop("fstat");
  return status;
}

std::size_t SizeOf(int descriptor) {
  return static_cast<std::size_t>(StatusOf(descriptor).st_size);
}

bool Same(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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

// The open file's `size` bytes into `bytes`, whose room is reused.
void ReadWhole(int descriptor, std::size_t size, const char* name, std::string& bytes) {
  bytes.resize(size);
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t got =
        ::pread(descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got <= 0) Stop(name);
    done += static_cast<std::size_t>(got);
  }
  ::close(descriptor);
}

// --- The lock and the signals, as tov takes them.

volatile sig_atomic_t interrupted = 0;

void NoteInterrupt(int) { interrupted = 1; }

// A mapped file cut short by another process: the error path, not a crash.
void StopAtCutShortFile(int) {
  static constexpr char kSaid[] = "a mapped file was cut short\n";
  [[maybe_unused]] const ssize_t written = ::write(2, kSaid, sizeof kSaid - 1);
  ::_exit(1);
}

void CatchSignals() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);  // a write past the file size limit fails instead
  struct sigaction action {};
  action.sa_handler = NoteInterrupt;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    if (::sigaction(signal, &action, nullptr) != 0) Stop("sigaction");
  }
  action.sa_handler = StopAtCutShortFile;
  if (::sigaction(SIGBUS, &action, nullptr) != 0) Stop("sigaction");
}

void StopWhenInterrupted() {
  if (interrupted) Stop("interrupted");
}

// Held until the process ends.
void LockWorkingDirectory() {
  const int directory = Open(".", O_RDONLY | O_DIRECTORY);
  if (::flock(directory, LOCK_EX | LOCK_NB) != 0) Stop("flock");
}

// --- tov.prm: three lines, then the two levels on lines of their own; a
// line ends with CR LF or a line feed alone.

struct Parameters {
  std::string user_file;
  std::string bulletin_file;
  std::string title;
  float minimum = 0;
  float sysop = 0;
};

Parameters ReadParameters() {
  std::string text;
  const int descriptor = Open(kParameterFile, O_RDONLY);
  ReadWhole(descriptor, SizeOf(descriptor), kParameterFile, text);
  std::string_view rest = text;
  auto next_line = [&rest] {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string line(rest.substr(0, end));
    if (line.ends_with('\r')) line.pop_back();
    rest.remove_prefix(std::min(end + 1, rest.size()));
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

// --- The one-role check: no two roles' names lead to one path (links
// followed, to a file that does not exist yet too) or to one existing file.
// Each path is resolved once; the identities are looked at again before the
// bulletin is opened, when every file of the run exists.

std::string Plainly(const std::filesystem::path& path) { return path.lexically_normal().string(); }

// The path an opening of `name` reaches from the working directory `here`.
std::string LeadsTo(const std::string& here, const std::string& name) {
  std::filesystem::path path = Plainly(name.starts_with('/') ? name : here + "/" + name);
  for (int links = 0; links < 40; ++links) {
    const std::string directory = path.parent_path().string();
    if (directory != here) {
      if (char* resolved = ::realpath(directory.c_str(), nullptr)) {
        path = std::filesystem::path(resolved) / path.filename();
        std::free(resolved);
      }
    }
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length < 0) {
      if (errno == EINVAL || errno == ENOENT || errno == ENOTDIR) return path.string();
      Stop("readlink");
    }
    const std::filesystem::path next(std::string(target, static_cast<std::size_t>(length)));
    path = Plainly(next.is_absolute() ? next : path.parent_path() / next);
  }
  return path.string();
}

class RoleCheck {
 public:
  enum Role { kUser, kBulletin, kParameters, kLog, kWork, kSorted, kRoles };

  explicit RoleCheck(const Parameters& parameters)
      : names_{parameters.user_file, parameters.bulletin_file, kParameterFile, kLogFile, kWorkFile,
               kSortedWorkFile} {
    char here[PATH_MAX];
    if (::getcwd(here, sizeof here) == nullptr) Stop("getcwd");
    for (const Role role : {kUser, kBulletin, kParameters, kLog}) {
      paths_[role] = LeadsTo(here, names_[role]);
    }
    // A work file's name is never followed: whatever stands there is removed.
    paths_[kWork] = std::string(here) + "/" + kWorkFile;
    paths_[kSorted] = std::string(here) + "/" + kSortedWorkFile;
  }

  const std::string& path(Role role) const { return paths_[role]; }

  // Stops when two roles' files are one; the work files are looked at only
  // once they exist.
  void Check(bool with_work_files) {
    for (int role = 0; role < kRoles; ++role) {
      exists_[role] = (with_work_files || role < kWork) &&
                      ::stat(names_[role].c_str(), &identities_[role]) == 0;
    }
    static constexpr Role kClashes[][2] = {
        {kLog, kParameters}, {kUser, kLog},      {kUser, kWork},
        {kUser, kSorted},    {kBulletin, kUser}, {kBulletin, kParameters},
        {kBulletin, kLog},   {kBulletin, kWork}, {kBulletin, kSorted}};
    for (const auto& [a, b] : kClashes) {
      if (paths_[a] == paths_[b] ||
          (exists_[a] && exists_[b] && Same(identities_[a], identities_[b]))) {
        Stop("two roles, one file");
      }
    }
  }

 private:
  std::string names_[kRoles];
  std::string paths_[kRoles];
  struct stat identities_[kRoles] {};
  bool exists_[kRoles] = {};
};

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

// --- The work files: whatever stands at the name is removed, never
// followed; the file is created anew there and read back only as the file
// this run made (the same device and inode, no link followed, a regular file).

struct WorkFile {
  const char* name;
  struct stat made {};
};

void RemoveWorkFile(const char* name) {
  if (::unlink(name) != 0 && errno != ENOENT) Stop(name);
}

class WorkFileWriter : public PieceWriter {
 public:
  WorkFileWriter(WorkFile& file, std::string& buffer)
      : PieceWriter(Create(file.name), buffer), file_(file) {
    file_.made = StatusOf(descriptor());
  }
  ~WorkFileWriter() {
    Flush();
    ::close(descriptor());
  }

 private:
  static int Create(const char* name) {
    RemoveWorkFile(name);
    return Open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
  }
  WorkFile& file_;
};

void ReadBack(const WorkFile& file, std::string& bytes) {
  const int descriptor = Open(file.name, O_RDONLY | O_NOFOLLOW);
  const struct stat status = StatusOf(descriptor);
  if (!S_ISREG(status.st_mode) || !Same(status, file.made)) Stop("not the file this run made");
  ReadWhole(descriptor, static_cast<std::size_t>(status.st_size), file.name, bytes);
}

// --- The scan: one work-file line per active user.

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

// Writes tmpuser through `piece`. Records below the minimum level are
// counted as low-security ones when their name starts above "@", their
// level is above -32000 and the record is whole (the last whole record
// counts; a short last one does not).
bbs::tov::ScanCounts ScanUsers(const Parameters& parameters, WorkFile& work, std::string& piece) {
  const MappedFile user_file(parameters.user_file.c_str());
  const std::string_view users = user_file.text();
  const float record_count = static_cast<float>(static_cast<double>(users.size()) / kRecordLength);
  WorkFileWriter out(work, piece);
  std::string line;
  bbs::tov::ScanCounts counts;
  float record_number = 1;
  // A short last record is read with zero bytes for its missing ones.
  for (std::size_t offset = 0; offset < users.size(); offset += kRecordLength, record_number += 1) {
    const char* record = users.data() + offset;
    const unsigned char first = static_cast<unsigned char>(record[0]);
    const auto security = static_cast<float>(
        static_cast<std::int16_t>(static_cast<unsigned char>(record[kSecurityOffset]) |
                                  static_cast<unsigned char>(record[kSecurityOffset + 1]) << 8));
    if (security < parameters.minimum) {
      if (record_number <= record_count && first > 64 && security > -32000) {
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
void SortWorkFile(const WorkFile& work_file, WorkFile& sorted_file, std::string& work,
                  std::vector<Line>& lines, std::string& piece) {
  ReadBack(work_file, work);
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
  WorkFileWriter out(sorted_file, piece);
  for (const Line& line : lines) {
    out.Add(text.substr(line.offset, line.length));
    out.Add("\r\n");
  }
}

// --- tov.log: appended at the first end-of-file mark among its last 128
// bytes, or at its end.

void AppendToLog(std::string_view entry) {
  const int descriptor = Open(kLogFile, O_RDWR | O_CREAT);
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

void LogBulletinCreated(const Parameters& parameters, const bbs::tov::ScanCounts& counts) {
  const bbs::CivilTime now = bbs::SystemClock().Now();
  LogFacts facts;
  facts.bulletin_file = parameters.bulletin_file;
  facts.counts = counts;
  AppendToLog(
      LogEntryText(LogKind::kBulletinCreated, facts, bbs::DateText(now), bbs::TimeText(now)));
}

// --- The bulletin.

constexpr std::string_view kBorderLine =
    ":::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::\r\n";
constexpr std::string_view kDividerRow =
    ":                                      :                                      :\r\n";

std::string DateStamp() {
  const bbs::CivilTime now = bbs::SystemClock().Now();
  return bbs::tov::BuildDateStamp(now, bbs::tov::ComputeWeekday(now).name);
}

// ":", the text from its centring column on, ":" in column 79 (a text of at
// most 77 bytes).
void AddCentredLine(PieceWriter& out, std::string_view text) {
  const int column = bbs::tov::CentringColumn(text.size());
  out.Add(':');
  out.AddBlanks(static_cast<std::size_t>(column - 2));
  out.Add(text);
  out.AddBlanks(static_cast<std::size_t>(78 - (column - 1) - static_cast<int>(text.size())));
  out.Add(":\r\n");
}

// The lines of tmpuser2 whose name begins with a byte from "A" up, into
// `entries` (its room reused). A sorted file that does not hold every line
// the scan wrote, the last one whole, ends the run.
void LoadList(std::string_view sorted, float scan_lines, std::vector<Line>& entries) {
  entries.clear();
  if (static_cast<float>(std::count(sorted.begin(), sorted.end(), '\n')) != scan_lines ||
      (!sorted.empty() && sorted.back() != '\n')) {
    Stop("the sorted file is not the scan's lines");
  }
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

// A list or a value of extended attributes, read by `get` into a small
// buffer first and into one of the size the system tells only when it is
// larger; nothing when `get` fails otherwise.
template <typename Get>
std::optional<std::string> AttributeBytes(const Get& get) {
  char small[1024];
  ssize_t size = get(small, sizeof small);
  if (size >= 0) return std::string(small, static_cast<std::size_t>(size));
  while (errno == ERANGE) {
    std::string large(static_cast<std::size_t>(std::max<ssize_t>(get(nullptr, 0), 0)), '\0');
    size = get(large.data(), large.size());
    if (size >= 0) return large.substr(0, static_cast<std::size_t>(size));
  }
  return std::nullopt;
}

// The names of a file's extended attributes, each ended by a NUL byte.
std::string AttributeNames(int descriptor) {
  const std::optional<std::string> names = AttributeBytes(
      [descriptor](char* into, std::size_t size) { return ::flistxattr(descriptor, into, size); });
  if (!names && errno != ENOTSUP) Stop("flistxattr");
  return names.value_or("");
}

std::optional<std::string> AttributeValue(int descriptor, const char* name) {
  return AttributeBytes([descriptor, name](char* into, std::size_t size) {
    return ::fgetxattr(descriptor, name, into, size);
  });
}

bool Listed(std::string_view names, std::string_view name) {
  for (std::size_t start = 0; start < names.size(); start = names.find('\0', start) + 1) {
    if (names.substr(start, names.find('\0', start) - start) == name) return true;
  }
  return false;
}

// The new file gets exactly the old one's extended attributes: those it took
// from its directory and the old one lacks are removed, and only a value
// that differs is set.
void TakeAttributes(int from, int to) {
  const std::string old_names = AttributeNames(from);
  const std::string new_names = AttributeNames(to);
  for (std::size_t start = 0; start < new_names.size(); start = new_names.find('\0', start) + 1) {
    const char* name = new_names.c_str() + start;
    if (!Listed(old_names, name) && ::fremovexattr(to, name) != 0) Stop("fremovexattr");
  }
  for (std::size_t start = 0; start < old_names.size(); start = old_names.find('\0', start) + 1) {
    const char* name = old_names.c_str() + start;
    const std::optional<std::string> value = AttributeValue(from, name);
    if (!value) Stop("fgetxattr");
    if (Listed(new_names, name) && AttributeValue(to, name) == value) continue;
    if (::fsetxattr(to, name, value->data(), value->size(), 0) != 0) Stop("fsetxattr");
  }
}

// A new file in the old one's place: unnamed in the directory the name leads
// to, given the old one's owner, group, extended attributes and mode,
// written by `compose` through `piece`, synced, named and renamed over it; a
// run interrupted before the rename leaves the old one. The old bulletin
// (created empty when missing) must be a regular file of one link, still
// the file its path leads to.
template <typename Compose>
void CommitByRename(const char* name, const std::string& path, std::string& piece,
                    const Compose& compose) {
  const int old = Open(name, O_WRONLY | O_CREAT);
  const struct stat status = StatusOf(old);
  struct stat at_path;
  if (!S_ISREG(status.st_mode) || status.st_nlink != 1 || ::stat(path.c_str(), &at_path) != 0 ||
      !Same(status, at_path)) {
    Stop("a bulletin to write in place");
  }
  const std::string directory = std::filesystem::path(path).parent_path().string();
  const int descriptor = Open(directory.c_str(), O_TMPFILE | O_WRONLY);
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) Stop("flock");
  const struct stat made = StatusOf(descriptor);
  if ((made.st_uid != status.st_uid || made.st_gid != status.st_gid) &&
      ::fchown(descriptor, status.st_uid, status.st_gid) != 0) {
    Stop("fchown");
  }
  TakeAttributes(old, descriptor);
  if (::fchmod(descriptor, status.st_mode & 07777) != 0) Stop("fchmod");
  PieceWriter out(descriptor, piece);
  compose(out);
  out.Flush();
  if (::fsync(descriptor) != 0) Stop("fsync");
  StopWhenInterrupted();
  const std::string proc = "/proc/self/fd/" + std::to_string(descriptor);
  const std::string new_name = path + ".tov-new";
  if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, new_name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    Stop("linkat");
  }
  if (::rename(new_name.c_str(), path.c_str()) != 0) Stop("rename");
  ::close(descriptor);
  ::close(old);
}

}  // namespace

int main() {
  LockWorkingDirectory();
  CatchSignals();
  const Parameters parameters = ReadParameters();
  RoleCheck roles(parameters);
  RemoveWorkFile(kWorkFile);
  RemoveWorkFile(kSortedWorkFile);
  roles.Check(false);

  std::string piece;  // the buffer of every file written
  WorkFile work_file{kWorkFile};
  WorkFile sorted_file{kSortedWorkFile};
  const bbs::tov::ScanCounts counts = ScanUsers(parameters, work_file, piece);
  StopWhenInterrupted();

  std::string work;         // tmpuser's bytes, then tmpuser2's
  std::vector<Line> lines;  // the work file's lines, then the list's
  SortWorkFile(work_file, sorted_file, work, lines, piece);
  StopWhenInterrupted();

  ReadBack(sorted_file, work);
  LoadList(work, counts.active_users, lines);
  roles.Check(true);
  StopWhenInterrupted();
  CommitByRename(parameters.bulletin_file.c_str(), roles.path(RoleCheck::kBulletin), piece,
                 [&](PieceWriter& out) { ComposeBulletin(out, parameters, work, lines); });
  LogBulletinCreated(parameters, counts);
  StopWhenInterrupted();

  RemoveWorkFile(kWorkFile);
  RemoveWorkFile(kSortedWorkFile);
  return 0;
}
