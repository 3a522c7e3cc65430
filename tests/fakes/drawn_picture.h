// What the operator has seen at each step of a run that may wait, for tests
// that every message is on the terminal before the step after it.
//
// DrawnNowOnlyDisplay stands for a terminal whose draw rate is never due:
// only requests to draw now, and the finish, bring it up to date. The
// PictureWitness notes that terminal's picture at the first opening of each
// file ("open NAME"), at the first read from each ("read NAME") and at each
// command ("command TEXT"), then passes on to the fakes.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "common/command_run.h"
#include "common/file_system.h"
#include "common/screen.h"
#include "common/terminal.h"
#include "tests/fakes/forwarding_file.h"

namespace bbs {

class DrawnNowOnlyDisplay : public Display {
 public:
  void Update(Screen& screen, DrawTiming timing) override {
    if (timing == DrawTiming::kNow) Take(screen);
  }
  void Finish(Screen& screen) override { Take(screen); }
  bool IsTerminal() const override { return true; }

  const Screen& drawn() const { return drawn_; }

 private:
  void Take(Screen& screen) {
    screen.TakeChanges();
    drawn_ = screen;
  }

  Screen drawn_;
};

class PictureWitness : public FileSystem, public CommandInterpreter {
 public:
  PictureWitness(FileSystem& files, const DrawnNowOnlyDisplay& display)
      : files_(files), display_(display), interpreter_(files) {}

  std::unique_ptr<SystemFile> Open(const std::string& name, Access access, Creation creation,
                                   Operation where) override {
    Note("open " + name);
    return std::make_unique<WitnessedFile>(files_.Open(name, access, creation, where), *this, name);
  }
  std::unique_ptr<SystemFile> OpenMadeFile(const std::string& name) override {
    Note("open " + name);
    return std::make_unique<WitnessedFile>(files_.OpenMadeFile(name), *this, name);
  }
  void Remove(const std::string& name) override { files_.Remove(name); }
  std::optional<FileIdentity> Identify(const std::string& name) override {
    return files_.Identify(name);
  }
  void Run(std::string_view command_text) override {
    Note("command " + std::string(command_text));
    interpreter_.Run(command_text);
  }

  // The picture drawn at `moment`; a blank one, and a test failure, when the
  // run never came to it.
  Screen At(const std::string& moment) const {
    const auto found = pictures_.find(moment);
    if (found != pictures_.end()) return found->second;
    ADD_FAILURE() << "the run never came to: " << moment;
    return Screen();
  }

 private:
  class WitnessedFile : public ForwardingFile {
   public:
    WitnessedFile(std::unique_ptr<SystemFile> file, PictureWitness& witness, std::string name)
        : ForwardingFile(std::move(file)), witness_(witness), name_(std::move(name)) {}
    std::size_t ReadAt(std::uint64_t offset, std::span<char> into) override {
      witness_.Note("read " + name_);
      return ForwardingFile::ReadAt(offset, into);
    }
    std::size_t Read(std::span<char> into) override {
      witness_.Note("read " + name_);
      return ForwardingFile::Read(into);
    }

   private:
    PictureWitness& witness_;
    std::string name_;
  };

  void Note(const std::string& moment) { pictures_.try_emplace(moment, display_.drawn()); }

  FileSystem& files_;
  const DrawnNowOnlyDisplay& display_;
  BuiltInInterpreter interpreter_;
  std::map<std::string, Screen> pictures_;
};

// True when some row of `screen` holds `text`.
inline bool Shows(const Screen& screen, std::string_view text) {
  for (int row = 1; row <= kScreenRows; ++row) {
    if (screen.RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace bbs
