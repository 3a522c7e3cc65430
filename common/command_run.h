// Command run: one command line through the command interpreter, waited for,
// its outcome never examined.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/error.h"

namespace bbs {

class FileSystem;

class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  // Runs the command text and waits for its end. Raises 7 when the
  // interpreter cannot be started for lack of memory, 5 otherwise.
  virtual void Run(std::string_view command_text) = 0;
  // How the last command run failed, where the interpreter can tell (a
  // full disk, for instance); nothing when it did not, or cannot say.
  virtual std::optional<Failure> LastFailure() const { return std::nullopt; }
};

// The command run rule: raises 5 for a command text over 124 bytes, then
// hands the text to the interpreter.
void RunCommand(CommandInterpreter& interpreter, std::string_view command_text);

// The built-in interpreter: understands "sort <in >out" and "erase NAME"
// (alias "del"); any other command does nothing. The sort's input is read
// as a file the run made (FileSystem::OpenMadeFile: no link followed, a
// regular file, the one this file system created there). Its output is
// created anew: whatever stands at its name is removed first (a link is
// never followed).
class BuiltInInterpreter : public CommandInterpreter {
 public:
  explicit BuiltInInterpreter(FileSystem& file_system) : file_system_(file_system) {}
  void Run(std::string_view command_text) override;
  std::optional<Failure> LastFailure() const override { return last_failure_; }

 private:
  FileSystem& file_system_;
  std::optional<Failure> last_failure_;
};

// An interpreter program (the one COMSPEC names), started as
// `program /C text` with the standard streams inherited and waited for; its
// exit status is not looked at. Raises 7 when the system lacks the memory or
// processes to start it, 5 for every other reason it cannot be started.
class ExternalInterpreter : public CommandInterpreter {
 public:
  explicit ExternalInterpreter(std::string program) : program_(std::move(program)) {}
  void Run(std::string_view command_text) override;

 private:
  std::string program_;
};

}  // namespace bbs
