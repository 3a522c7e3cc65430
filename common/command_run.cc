#include "common/command_run.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/file_system.h"
#include "common/line_sort.h"

extern char** environ;

namespace bbs {
namespace {

constexpr std::size_t kMaxCommandText = 124;

// --- The interpreter named by COMSPEC ---

// Waits for the child's end; its exit status is not looked at. A wait cut
// short by a signal is repeated while the child still exists.
void WaitFor(pid_t child) {
  int status = 0;
  while (child > 0 && waitpid(child, &status, 0) == -1 && kill(child, 0) == 0) {
  }
}

// Starts `program /C command_text` with the standard streams inherited and
// waits for it. Raises 7 when the system lacks the memory or processes to
// start it, 5 for every other reason it cannot be started.
void SpawnInterpreter(std::string program, std::string_view command_text) {
  std::fflush(nullptr);  // what the program printed comes before the command's output
  std::string switch_text = "/C";
  std::string text(command_text);
  std::array<char*, 4> arguments{program.data(), switch_text.data(), text.data(), nullptr};
  pid_t child = 0;
  int code = posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments.data(), environ);
  if (code == ENOMEM || code == EAGAIN) Raise(ErrorNumber::kOutOfMemory);
  if (code != 0) Raise(ErrorNumber::kIllegalFunctionCall);
  WaitFor(child);
}

class SystemInterpreter final : public CommandInterpreter {
 public:
  // COMSPEC is looked up at every run; set but empty counts as not set.
  void Run(std::string_view command_text) override {
    const char* comspec = std::getenv("COMSPEC");
    if (comspec == nullptr || *comspec == '\0') {
      BuiltInInterpreter(RealFileSystem()).Run(command_text);
      return;
    }
    SpawnInterpreter(comspec, command_text);
  }
};

// --- The built-in interpreter ---

using Arguments = std::span<const std::string>;

// The words of a command text: blanks and tabs separate words, and "<" and
// ">" are words of their own wherever they stand ("sort<a>b" is sort < a > b).
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  auto end_word = [&] {
    if (!word.empty()) words.push_back(std::move(word));
    word.clear();
  };
  for (char byte : text) {
    if (byte == ' ' || byte == '\t') {
      end_word();
    } else if (byte == '<' || byte == '>') {
      end_word();
      words.emplace_back(1, byte);
    } else {
      word.push_back(byte);
    }
  }
  end_word();
  return words;
}

std::string LowerCase(std::string text) {
  for (char& byte : text) {
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
  }
  return text;
}

bool IsRedirectionSign(const std::string& word) { return word == "<" || word == ">"; }

// The file named after `sign` ("<" or ">"); empty when there is none. The
// last one given counts; other words are ignored.
std::string RedirectionTarget(Arguments arguments, std::string_view sign) {
  std::string target;
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == sign && !IsRedirectionSign(arguments[i + 1])) target = arguments[i + 1];
  }
  return target;
}

std::string ReadWholeFile(FileSystem& file_system, const std::string& name) {
  std::unique_ptr<SystemFile> file =
      file_system.Open(name, Access::kRead, Creation::kMustExist, Operation::kOpenInput);
  std::string bytes(file->Size(), '\0');
  bytes.resize(file->ReadAt(0, bytes));
  return bytes;
}

std::unique_ptr<SystemFile> CreateEmpty(FileSystem& file_system, const std::string& name) {
  return file_system.Open(name, Access::kWrite, Creation::kCreateEmpty, Operation::kOpenOutput);
}

// sort [<input] [>output]. Without an input it sorts no lines; without an
// output the sorted lines are discarded. The output is created (or emptied)
// only after the input has been read, so a missing input leaves it untouched,
// and "sort <a >a" sorts a in place.
void RunSort(FileSystem& file_system, Arguments arguments) {
  std::string input = RedirectionTarget(arguments, "<");
  std::string output = RedirectionTarget(arguments, ">");
  std::string text = input.empty() ? std::string() : ReadWholeFile(file_system, input);
  std::unique_ptr<SystemFile> file;
  std::uint64_t written = 0;
  SortLinesInPieces(text, [&](std::string_view piece) {
    if (output.empty()) return;
    if (!file) file = CreateEmpty(file_system, output);
    file->WriteAt(written, piece);
    written += piece.size();
  });
  if (!output.empty() && !file) CreateEmpty(file_system, output);
}

// erase NAME / del NAME: removes that one file. Names with wildcards are not
// expanded: such a command does nothing.
void RunErase(FileSystem& file_system, Arguments arguments) {
  if (arguments.empty()) return;
  const std::string& name = arguments.front();
  if (name.find_first_of("*?") != std::string::npos) return;
  file_system.Remove(name);
}

struct BuiltInCommand {
  std::string_view name;
  void (*run)(FileSystem&, Arguments);
};

constexpr std::array kBuiltInCommands{
    BuiltInCommand{"sort", RunSort},
    BuiltInCommand{"erase", RunErase},
    BuiltInCommand{"del", RunErase},
};

}  // namespace

void RunCommand(CommandInterpreter& interpreter, std::string_view command_text) {
  if (command_text.size() > kMaxCommandText) {
    Raise(ErrorNumber::kIllegalFunctionCall);
  }
  interpreter.Run(command_text);
}

CommandInterpreter& SystemCommandInterpreter() {
  static SystemInterpreter interpreter;
  return interpreter;
}

// A command's outcome is never examined, so its failures (a missing file, a
// full disk, too little memory for a sort) end the command and nothing else.
void BuiltInInterpreter::Run(std::string_view command_text) {
  std::vector<std::string> words = SplitWords(command_text);
  if (words.empty()) return;
  std::string name = LowerCase(words.front());
  Arguments arguments = Arguments(words).subspan(1);
  for (const BuiltInCommand& command : kBuiltInCommands) {
    if (command.name != name) continue;
    try {
      command.run(file_system_, arguments);
    } catch (const Failure&) {
    } catch (const std::bad_alloc&) {
    }
    return;
  }
}

}  // namespace bbs
