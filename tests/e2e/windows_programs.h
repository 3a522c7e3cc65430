// What the end-to-end tests expect differently when the programs under test
// are the Windows ones, run under Wine (a build with BBS_TESTS_UNDER_WINE).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/run_program.h"

namespace bbs::e2e {

#if defined(BBS_TESTS_UNDER_WINE)
inline constexpr bool kWindowsPrograms = true;
#else
inline constexpr bool kWindowsPrograms = false;
#endif

// A test that cannot hold for the Windows programs says why, in one line, and
// is not run for them.
#define SKIP_FOR_WINDOWS_PROGRAMS(why) \
  if (::bbs::e2e::kWindowsPrograms) GTEST_SKIP() << "not for the Windows programs: " << (why)

// Why a test cannot hold for the Windows programs, where several tests share
// the reason.
inline constexpr char kNoNamedPipes[] =
    "Windows has no named pipes among its files (Wine cannot open a Linux FIFO)";
inline constexpr char kWineConsole[] =
    "Wine draws the console on the terminal by its own screen model, not as written";
inline constexpr char kWineShowsLinksAsFiles[] =
    "Wine shows a Windows program a Linux symbolic link as the file it leads to";
inline constexpr char kLinuxFileSecurity[] =
    "owner, group, mode and extended attributes are Linux's; Wine keeps none of them";
inline constexpr char kLinuxLockHeld[] =
    "the test holds a Linux lock; a Windows program's lock is a file a Windows program holds";

enum class Reason { kDenied, kIsADirectory, kNoSuchFile, kNoSuchDirectory };

// The system's reason for a failure, in the words the programs' system gives
// it: Linux's, or Wine's for a Windows program (which has no "is a directory"
// and tells a missing directory apart from a missing file).
inline std::string SystemReason(Reason reason) {
  switch (reason) {
    case Reason::kDenied:
      return kWindowsPrograms ? "Access denied" : "Permission denied";
    case Reason::kIsADirectory:
      return kWindowsPrograms ? "Access denied" : "Is a directory";
    case Reason::kNoSuchFile:
      return kWindowsPrograms ? "File not found" : "No such file or directory";
    case Reason::kNoSuchDirectory:
      return kWindowsPrograms ? "Path not found" : "No such file or directory";
  }
  return {};
}

// The line a program writes when it runs in a directory it may not write: a
// Windows program cannot make its lock file there and runs without one; on
// Linux the lock needs no file, and there is no line. `reason`: why the lock
// file cannot be had.
inline std::string NoLockFileLine(const std::string& program,
                                  const std::filesystem::path& directory,
                                  const std::string& reason = "Access denied") {
  if (!kWindowsPrograms) return {};
  std::string windows_path = "Z:" + std::filesystem::absolute(directory).string();
  for (char& c : windows_path) {
    if (c == '/') c = '\\';
  }
  return program + ": " + windows_path + " takes no lock (" + reason + "); running without one\n";
}

// True when the run ended as an interrupt by `signal` ends it: by that signal
// on Linux; for a Windows program, which Wine gives only SIGINT as Ctrl-C,
// with the exit status of Ctrl-C (0xC000013A, of which Wine passes on the low
// byte).
inline bool EndedByInterrupt(const RunResult& result, int signal) {
  if (kWindowsPrograms) return signal == SIGINT && result.exit_status == 0x3A;
  return result.signal == signal;
}

// Waits, a few seconds at most, until the lock file of a Windows program
// killed in `directory` is gone: Wine's server closes a killed program's
// files, and so deletes the lock file, a moment after the program has ended.
inline void AwaitKilledProgramsLockFile(const std::filesystem::path& directory) {
  if (!kWindowsPrograms) return;
  for (int waited_ms = 0; waited_ms < 5000 && std::filesystem::exists(directory / "bbs.lock");
       waited_ms += 10) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace bbs::e2e
