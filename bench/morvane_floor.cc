// The floor of morvane: a lean program that does the file work of a complete
// morvane run and nothing else, so that bench/run can say how far morvane is
// from it. bench/README.md lists that work and the rules whose output it
// copies; the floor-check test holds its files against morvane's, byte for
// byte.
//
// In the working directory, as morvane does: takes the directory's lock
// (flock), catches the interrupt signals and ignores SIGXFSZ, reads
// morvane.prm and morvane.dat, and for each session entry of a known name
// reads that record afresh, writes its 24 city bytes and logs the change;
// an unknown name is logged as not found. A batch of one entry searches the
// name fields directly; a longer one indexes them in record order as far as
// the searches need (a name not yet seen reads on until a record holds it).
// Each log line is written at once, before the next record write. Then the
// user file and the log are synced, morvane.dat removed and the summary
// logged, by morvane's own summary function. The per-entry rules (the
// field reading, the normalising, the change line) are lean copies here.
//
// No screen, no recovery: any failure stops it with status 1, and so does a
// record whose name is no longer the one indexed. The user file is mapped; a
// file cut short meanwhile ends the run in the error path, never by SIGBUS.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "morvane/run_log.h"

namespace {

constexpr std::size_t kRecordLength = 128;
constexpr std::size_t kNameWidth = 31;
constexpr std::size_t kCityOffset = 62;
constexpr std::size_t kCityWidth = 24;

[[noreturn]] void Stop(const char* what) {
  std::perror(what);
  std::exit(1);
}

int Open(const char* name, int flags) {
  const int descriptor = ::open(name, flags | O_CLOEXEC, 0666);
  if (descriptor < 0) Stop(name);
  return descriptor;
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

std::string ReadFile(const char* name) {
  const int descriptor = Open(name, O_RDONLY);
  std::string bytes(SizeOf(descriptor), '\0');
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t got =
        ::pread(descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got <= 0) Stop(name);
    done += static_cast<std::size_t>(got);
  }
  ::close(descriptor);
  return bytes;
}

// --- Fields: quoted ("SPRINGFIELD, IL") or plain up to a comma or the line
// end, trailing blanks dropped; a comma or a line end (CR LF or a line feed
// alone) after it is passed over.

void SkipBlanks(std::string_view& rest) {
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
}

std::string_view NextField(std::string_view& rest) {
  SkipBlanks(rest);
  std::string_view field;
  if (!rest.empty() && rest.front() == '"') {
    const std::size_t end = std::min(rest.find('"', 1), rest.size());
    field = rest.substr(1, end - 1);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    SkipBlanks(rest);
  } else {
    const std::size_t end = std::min(rest.find_first_of(",\r\n"), rest.size());
    field = rest.substr(0, end);
    field = field.substr(0, field.find_last_not_of(' ') + 1);
    rest.remove_prefix(end);
  }
  if (rest.starts_with(',')) {
    rest.remove_prefix(1);
  } else if (rest.starts_with("\r\n")) {
    rest.remove_prefix(2);
  } else if (rest.starts_with('\n')) {
    rest.remove_prefix(1);
  }
  return field;
}

// Padded with blanks to `width` (a longer text keeps its length), a-z upper-cased.
void Normalise(std::string& text, std::string_view field, std::size_t width) {
  text.assign(field);
  if (text.size() < width) text.resize(width, ' ');
  for (char& byte : text) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
  }
}

std::string_view Trimmed(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Record bytes as the log takes them: an end-of-file mark becomes a blank.
void AppendRecordText(std::string& line, std::string_view text) {
  const std::size_t start = line.size();
  line += Trimmed(text);
  std::replace(line.begin() + static_cast<std::ptrdiff_t>(start), line.end(), '\x1a', ' ');
}

// --- The name index: the first record of each name, by open addressing.

class NameIndex {
 public:
  // Over records 1 to `records` of the mapped user file.
  NameIndex(const char* users, std::size_t records) : users_(users), records_(records) {}

  // For a batch of one entry, which an index would not pay for.
  std::uint32_t SearchDirectly(std::string_view name) const {
    if (name.size() != kNameWidth) return 0;
    for (std::uint32_t record = 1; record <= records_; ++record) {
      if (NameOf(record) == name) return record;
    }
    return 0;
  }

  // The first record holding `name`; 0 for none.
  std::uint32_t Find(std::string_view name) {
    if (name.size() != kNameWidth) return 0;
    if (slots_.empty()) Prepare();
    if (const std::uint32_t record = SlotOf(name); record != 0) return record;
    while (read_ < records_) {
      const auto record = static_cast<std::uint32_t>(++read_);
      std::uint32_t& slot = SlotOf(NameOf(record));
      if (slot != 0) continue;
      slot = record;
      if (NameOf(record) == name) return record;
    }
    return 0;
  }

 private:
  void Prepare() {
    std::size_t slot_count = 16;
    while (slot_count < 2 * records_) slot_count *= 2;
    slots_.assign(slot_count, 0);
  }

  std::string_view NameOf(std::uint32_t record) const {
    return std::string_view(users_ + (record - 1) * kRecordLength, kNameWidth);
  }

  std::uint32_t& SlotOf(std::string_view name) {
    const std::size_t mask = slots_.size() - 1;
    const std::size_t hash = std::hash<std::string_view>{}(name);
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      if (slots_[at] == 0 || NameOf(slots_[at]) == name) return slots_[at];
    }
  }

  const char* users_;
  std::size_t records_;
  std::size_t read_ = 0;
  std::vector<std::uint32_t> slots_;
};

// --- The process: the interrupt signals noted, the directory locked.

volatile std::sig_atomic_t noted_signal = 0;

extern "C" void NoteSignal(int signal) { noted_signal = signal; }

// A mapped file cut short by another process: the error path, not a crash.
extern "C" void StopAtCutShortFile(int) {
  static constexpr char kSaid[] = "a mapped file was cut short\n";
  [[maybe_unused]] const ssize_t written = ::write(2, kSaid, sizeof kSaid - 1);
  ::_exit(1);
}

void CatchSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);  // a write past the file size limit fails instead
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGALRM, SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  action.sa_handler = StopAtCutShortFile;
  sigaction(SIGBUS, &action, nullptr);
}

// Held until the process ends.
void LockDirectory() {
  const int directory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0 || ::flock(directory, LOCK_EX | LOCK_NB) != 0) Stop("flock");
}

// --- The log and the clock.

class Log {
 public:
  // Appends at the first end-of-file mark among the last 128 bytes, or at the end.
  Log() : descriptor_(Open("morvane.log", O_RDWR | O_CREAT)), offset_(SizeOf(descriptor_)) {
    char last[128];
    const std::size_t window = std::min<std::size_t>(offset_, sizeof last);
    if (window > 0 && ::pread(descriptor_, last, window, static_cast<off_t>(offset_ - window)) ==
                          static_cast<ssize_t>(window)) {
      if (const void* mark = std::memchr(last, 26, window)) {
        offset_ =
            offset_ - window + static_cast<std::size_t>(static_cast<const char*>(mark) - last);
      }
    }
  }
  ~Log() { ::close(descriptor_); }

  // One write per line.
  void Add(std::string_view line) {
    WriteAt(descriptor_, line, offset_);
    offset_ += line.size();
  }

  void Sync() {
    if (::fsync(descriptor_) != 0) Stop("fsync");
  }

 private:
  int descriptor_;
  std::size_t offset_;
};

// Reads the record afresh, writes its new city and makes the change entry in
// `line` (its room reused).
void ChangeCity(int users, std::uint32_t record, std::string_view name, std::string_view city,
                std::string& line) {
  char bytes[kRecordLength];
  const std::size_t offset = (record - 1) * kRecordLength;
  if (::pread(users, bytes, kRecordLength, static_cast<off_t>(offset)) !=
          static_cast<ssize_t>(kRecordLength) ||
      std::string_view(bytes, kNameWidth) != name) {
    Stop("record read");
  }
  line.assign("     ");
  AppendRecordText(line, std::string_view(bytes, kNameWidth));
  line += "'s city changed from ";
  AppendRecordText(line, std::string_view(bytes + kCityOffset, kCityWidth));
  line.append(" to ").append(Trimmed(city)).append("\r\n");
  WriteAt(users, city.substr(0, kCityWidth), offset + kCityOffset);
}

}  // namespace

int main() {
  CatchSignals();
  LockDirectory();
  const std::string parameters = ReadFile("morvane.prm");
  std::string_view parameter_fields = parameters;
  const std::string user_file(NextField(parameter_fields));
  const std::string default_city(NextField(parameter_fields));

  const int users = Open(user_file.c_str(), O_RDWR | O_CREAT);
  const std::string session = ReadFile("morvane.dat");
  const std::size_t size = SizeOf(users);
  const std::size_t mapped_size = std::max<std::size_t>(size, 1);
  const char* mapped =
      static_cast<const char*>(::mmap(nullptr, mapped_size, PROT_READ, MAP_SHARED, users, 0));
  if (mapped == MAP_FAILED) Stop("mmap");
  NameIndex index(mapped, size / kRecordLength);

  Log log;
  int changed = 0;
  int not_found = 0;
  std::string name;
  std::string city;
  std::string line;
  bool first = true;
  for (std::string_view rest = session; !rest.empty() && noted_signal == 0;) {
    Normalise(name, NextField(rest), kNameWidth);
    const std::string_view city_field = NextField(rest);
    Normalise(city, city_field == "*" ? std::string_view(default_city) : city_field, kCityWidth);
    const bool one_entry = first && rest.empty();
    first = false;
    if (const std::uint32_t record = one_entry ? index.SearchDirectly(name) : index.Find(name);
        record != 0) {
      ChangeCity(users, record, name, city, line);
      ++changed;
    } else {
      line.assign("     No name match found for ").append(Trimmed(name)).append("\r\n");
      ++not_found;
    }
    log.Add(line);
  }
  if (::fsync(users) != 0) Stop("fsync");
  log.Sync();
  ::munmap(const_cast<char*>(mapped), mapped_size);
  ::close(users);
  if (::unlink("morvane.dat") != 0) Stop("unlink");
  log.Add(bbs::morvane::SummaryEntry(static_cast<float>(changed), static_cast<float>(not_found),
                                     bbs::SystemClock().Now()) +
          "\r\n \r\n");
  return 0;
}
