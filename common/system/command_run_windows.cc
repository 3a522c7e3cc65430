// The external command interpreter (ExternalInterpreter in command_run.h) on
// Windows: `COMSPEC /C text` started with CreateProcessW, sharing the
// console and the standard handles, and waited for.
#include <cstdio>
#include <string>

#include "common/command_run.h"
#include "common/error.h"
#include "common/system/file_system_windows.h"

namespace bbs {

// What the program printed comes before the command's output: every stdio
// stream is flushed first. The command text is handed over as it stands:
// cmd.exe reads the rest of its command line after /C itself. A console
// interrupt reaches the command too; the wait goes on until it has ended,
// so that nothing it writes outlasts the run, and the run then looks at it.
void ExternalInterpreter::Run(std::string_view command_text) {
  std::fflush(nullptr);
  const std::wstring program = windows::Wide(program_);
  std::wstring line = L"\"" + program + L"\" /C " + windows::Wide(command_text);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    const DWORD code = GetLastError();
    const ErrorNumber number = code == ERROR_NOT_ENOUGH_MEMORY || code == ERROR_OUTOFMEMORY
                                   ? ErrorNumber::kOutOfMemory
                                   : ErrorNumber::kIllegalFunctionCall;
    throw Failure(number, program_, windows::Reason(code));
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hProcess);
}

}  // namespace bbs
