#include "common/command_run.h"

#include <array>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/file_system.h"
#include "common/line_sort.h"

namespace bbs {
namespace {

constexpr std::size_t kMaxCommandText = 124;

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

std::unique_ptr<SystemFile> CreateEmpty(FileSystem& file_system, const std::string& name) {
  file_system.RemoveIfPresent(name);
  return file_system.Open(name, Access::kWrite, Creation::kCreateNew, Operation::kOpenOutput);
}

// sort [<input] [>output]. Without an input it sorts no lines; without an
// output the sorted lines are discarded. The input is a file the run made
// (FileSystem::OpenMadeFile): the work file tov wrote, never what a link
// planted at its name leads to. The output is created anew only
// after the input has been read (whole, into memory), so a missing input
// leaves it untouched, and "sort <a >a" sorts a in place.
void RunSort(FileSystem& file_system, Arguments arguments) {
  std::string input = RedirectionTarget(arguments, "<");
  std::string output = RedirectionTarget(arguments, ">");
  std::unique_ptr<FileBytes> whole;
  std::string_view text;
  if (!input.empty()) {
    whole = file_system.OpenMadeFile(input)->ReadWhole();
    text = whole->bytes();
  }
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

// A command's outcome is never examined, so its failures (a missing file, a
// full disk, too little memory for a sort) end the command and nothing else;
// the last one is kept for LastFailure.
void BuiltInInterpreter::Run(std::string_view command_text) {
  last_failure_.reset();
  std::vector<std::string> words = SplitWords(command_text);
  if (words.empty()) return;
  std::string name = LowerCase(words.front());
  Arguments arguments = Arguments(words).subspan(1);
  for (const BuiltInCommand& command : kBuiltInCommands) {
    if (command.name != name) continue;
    try {
      command.run(file_system_, arguments);
    } catch (const Failure& failure) {
      last_failure_ = failure;
    } catch (const std::bad_alloc&) {
      last_failure_ = Failure(ErrorNumber::kOutOfMemory);
    }
    return;
  }
}

}  // namespace bbs
