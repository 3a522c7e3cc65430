// Helpers for end-to-end tests: a scratch working directory, file helpers,
// and running a built program in it with the clock frozen by libfaketime.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace bbs::e2e {

// A fresh temporary directory, removed with everything in it at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

struct RunOptions {
  std::vector<std::string> arguments;
  // Local time to freeze the clock at, "YYYY-MM-DD HH:MM:SS"; empty: real clock.
  std::string frozen_time = "1989-12-20 10:15:07";
  // Extra environment entries; an empty value unsets the variable.
  std::map<std::string, std::string> environment;
  // Run where file modes bind: as root, as the user nobody (through setpriv),
  // running a copy of the program in a directory of its own that nobody can
  // reach, as a build under /root cannot be; as any other user, as that user,
  // whom file modes bind already.
  bool as_nobody = false;
  // Bytes given on standard input (standard input is /dev/null otherwise).
  std::string input;
  // The largest file the program may write, in bytes (RLIMIT_FSIZE); 0: no
  // limit. The program starts with SIGXFSZ at its default, as a shell starts
  // it: one that does not ignore the signal is ended by a write beyond it.
  std::uint64_t file_size_limit = 0;
  // Words that run the program (a tracer such as strace), given its path and
  // arguments after them; empty: the program is run itself.
  std::vector<std::string> wrapper;
};

struct RunResult {
  int exit_status = -1;  // -1 when killed by a signal
  int signal = 0;        // the signal that ended the program, if one did
  std::string out;
  std::string err;
};

// The lines, each ended with CR LF, as the programs' text files hold them.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Path of a built program ("tov" or "morvane").
std::string ProgramPath(const std::string& program);

// Runs the program in `directory` with standard output and error captured
// (so not a terminal), COMSPEC unset, TZ=UTC, and the options above.
RunResult RunProgram(const std::string& program, const std::filesystem::path& directory,
                     const RunOptions& options = {});

// A program started as RunProgram starts it, running on while the test goes
// on; Wait() collects its end. Dropped unwaited, it is killed and waited for.
class StartedProgram {
 public:
  StartedProgram(const std::string& program, const std::filesystem::path& directory,
                 const RunOptions& options = {});
  ~StartedProgram();
  StartedProgram(StartedProgram&&) noexcept;
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  void Signal(int signal) const;
  RunResult Wait();

 private:
  int pid_ = 0;
  int out_ = -1;  // the read ends of its standard output and error
  int err_ = -1;
  bool clock_frozen_ = false;
};

// True when a run with as_nobody is possible: always for a user other than
// root; for root when setpriv is installed.
bool CanRunAsNobody();

// The path of libfaketime, or empty when it is not installed.
std::string FakeTimeLibrary();

}  // namespace bbs::e2e
