#include "tests/e2e/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>

extern char** environ;

namespace bbs::e2e {
namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "bbs-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  // Others (the user nobody) must be able to enter and work in it.
  fs::permissions(path_, fs::perms::all);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::string ScratchDir::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool ScratchDir::Exists(const std::string& name) const { return fs::exists(path_ / name); }

std::string ProgramPath(const std::string& program) {
  return std::string(BBS_BIN_DIR) + "/" + program;
}

std::string FakeTimeLibrary() {
  for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                                "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
                                "/usr/lib/faketime/libfaketime.so.1"}) {
    if (fs::exists(candidate)) return candidate;
  }
  return {};
}

namespace {

bool IsRoot() { return geteuid() == 0; }

// Throws unless others (the user nobody) may enter every directory from the
// root down to `path`.
void RequireReachableByOthers(const fs::path& path) {
  for (fs::path step = fs::absolute(path); !step.empty(); step = step.parent_path()) {
    if ((fs::status(step).permissions() & fs::perms::others_exec) == fs::perms::none) {
      throw std::runtime_error("the user nobody cannot reach " + path.string() + ": " +
                               step.string() +
                               " is closed to others (set TMPDIR to a directory they may enter)");
    }
    if (step == step.root_path()) break;
  }
}

constexpr fs::perms kReadAndRunByAll = fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec;

// Copies of the built programs in a directory of their own that the user
// nobody can reach, wherever the build lies; made when first asked for and
// removed when the test program ends.
class ProgramCopies {
 public:
  ProgramCopies() = default;
  ~ProgramCopies() {
    std::error_code ignored;
    if (!directory_.empty()) fs::remove_all(directory_, ignored);
  }
  ProgramCopies(const ProgramCopies&) = delete;
  ProgramCopies& operator=(const ProgramCopies&) = delete;

  std::string PathOf(const std::string& program) {
    if (directory_.empty()) {
      std::string pattern = (fs::temp_directory_path() / "bbs-e2e-programs-XXXXXX").string();
      if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
      directory_ = pattern;
      fs::permissions(directory_, kReadAndRunByAll);
      RequireReachableByOthers(directory_);
    }
    // In a cross build the program is a script that starts the guest
    // program beside it; for the Windows programs, one that starts the .exe
    // beside it through the Wine wrapper beside it.
    for (const std::string& name :
         {program, program + ".guest", program + ".exe", std::string("run-under-wine")}) {
      const fs::path copy = directory_ / name;
      if (fs::exists(copy) || !fs::exists(ProgramPath(name))) continue;
      fs::copy_file(ProgramPath(name), copy);
      fs::permissions(copy, kReadAndRunByAll);
    }
    return (directory_ / program).string();
  }

 private:
  fs::path directory_;
};

// The program as the user nobody can start it.
std::string ProgramPathForNobody(const std::string& program) {
  static ProgramCopies copies;
  return copies.PathOf(program);
}

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::vector<std::string> Environment(const RunOptions& options) {
  std::map<std::string, std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    auto equals = text.find('=');
    if (equals != std::string::npos) entries[text.substr(0, equals)] = text.substr(equals + 1);
  }
  entries.erase("COMSPEC");
  entries.erase("NO_COLOR");
  entries["TZ"] = "UTC";
  entries.erase("LD_PRELOAD");
  if (!options.frozen_time.empty()) {
    entries["LD_PRELOAD"] = FakeTimeLibrary();
    entries["FAKETIME"] = options.frozen_time;
    entries["FAKETIME_DISABLE_SHM"] = "1";
  }
  // The leak checker of a sanitized build cannot work under a tracer and
  // says so on standard error.
  if (!options.wrapper.empty() && entries.contains("ASAN_OPTIONS")) {
    entries["ASAN_OPTIONS"] += ":detect_leaks=0";
  }
  for (const auto& [name, value] : options.environment) {
    if (value.empty()) {
      entries.erase(name);
    } else {
      entries[name] = value;
    }
  }
  std::vector<std::string> result;
  for (const auto& [name, value] : entries) result.push_back(name + "=" + value);
  return result;
}

// The clock library keeps a semaphore and a shared-memory segment named
// after the process in /dev/shm and removes them only when the process that
// made them exits: a run ended by a signal leaves them behind, and so does
// one whose first program (a wrapper script) made them and then became
// another (the emulator, Wine). A later process given the same number would
// take them over, and one left half made fails its start. Called while the
// ended program is not yet reaped, so that no other process can have its
// number yet.
void RemoveClockLibraryFiles(int pid) {
  const std::string number = std::to_string(pid);
  unlink(("/dev/shm/faketime_shm_" + number).c_str());
  unlink(("/dev/shm/sem.faketime_sem_" + number).c_str());
}

}  // namespace

bool CanRunAsNobody() { return !IsRoot() || fs::exists("/usr/bin/setpriv"); }

StartedProgram::StartedProgram(const std::string& program, const fs::path& directory,
                               const RunOptions& options) {
  std::vector<std::string> env_text = Environment(options);
  std::vector<std::string> argv_text;
  std::string program_path = ProgramPath(program);
  // Any user but root is bound by file modes already and runs as itself.
  if (options.as_nobody && IsRoot()) {
    RequireReachableByOthers(fs::absolute(directory).parent_path());
    program_path = ProgramPathForNobody(program);
    // Drop privileges first and preload after, so the clock library is
    // loaded into the program only, as the unprivileged user.
    argv_text = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--",
                 "/usr/bin/env"};
    for (auto entry = env_text.begin(); entry != env_text.end();) {
      if (entry->starts_with("LD_PRELOAD=")) {
        argv_text.push_back(*entry);
        entry = env_text.erase(entry);
      } else {
        ++entry;
      }
    }
  }
  argv_text.insert(argv_text.end(), options.wrapper.begin(), options.wrapper.end());
  argv_text.push_back(program_path);
  argv_text.insert(argv_text.end(), options.arguments.begin(), options.arguments.end());
  if (options.file_size_limit != 0) {
    argv_text.insert(
        argv_text.begin(),
        {"/usr/bin/prlimit", "--fsize=" + std::to_string(options.file_size_limit), "--"});
  }
  std::vector<char*> argv;
  for (std::string& text : argv_text) argv.push_back(text.data());
  argv.push_back(nullptr);

  std::vector<char*> env;
  for (std::string& text : env_text) env.push_back(text.data());
  env.push_back(nullptr);

  int out_pipe[2], err_pipe[2], in_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0 || pipe(in_pipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
    posix_spawn_file_actions_addclose(&actions, fd);
  }
  // As a shell starts it: a file-size limit's signal at its default action.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), env.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv_text[0]);
  if (!options.input.empty()) {
    [[maybe_unused]] ssize_t written =
        write(in_pipe[1], options.input.data(), options.input.size());
  }
  close(in_pipe[1]);
  pid_ = pid;
  clock_frozen_ = !options.frozen_time.empty();
  out_ = out_pipe[0];
  err_ = err_pipe[0];
}

StartedProgram::StartedProgram(StartedProgram&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)),
      out_(std::exchange(other.out_, -1)),
      err_(std::exchange(other.err_, -1)),
      clock_frozen_(other.clock_frozen_) {}

StartedProgram::~StartedProgram() {
  if (pid_ == 0) return;
  kill(pid_, SIGKILL);
  Wait();
}

void StartedProgram::Signal(int signal) const { kill(pid_, signal); }

RunResult StartedProgram::Wait() {
  RunResult result;
  // Standard error of these programs is small; read it after the output.
  result.out = ReadAll(out_);
  result.err = ReadAll(err_);
  close(out_);
  close(err_);
  siginfo_t ended{};
  waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOWAIT);
  if (clock_frozen_) RemoveClockLibraryFiles(pid_);
  int status = 0;
  waitpid(std::exchange(pid_, 0), &status, 0);
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

RunResult RunProgram(const std::string& program, const fs::path& directory,
                     const RunOptions& options) {
  return StartedProgram(program, directory, options).Wait();
}

}  // namespace bbs::e2e
