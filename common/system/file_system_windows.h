// What the Windows sources of the platform layer share (file_system_windows.cc
// and its neighbours): not for use elsewhere.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "common/file_system.h"

namespace bbs::windows {

// A file name or command text as Windows takes it: valid UTF-8 holding a
// character beyond ASCII is read as UTF-8, anything else as the OEM code
// page (as the board wrote it).
std::wstring Wide(std::string_view text);

// UTF-8 of a Windows text.
std::string Utf8(std::wstring_view text);

// The system's text for a Windows error code.
std::string Reason(DWORD code);

// Raises the error of GetLastError() for an operation on `name`.
[[noreturn]] void RaiseFromLastError(Operation where, const std::string& name);

}  // namespace bbs::windows
