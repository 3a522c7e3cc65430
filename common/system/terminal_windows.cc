// What the terminal display and the speaker ask of a Windows console
// (terminal.h): whether it takes virtual-terminal sequences, its size, and
// the writing of bytes.
// The picture's characters are UTF-8 (code page 437 shown as the PC showed
// it), so the console's output code page is UTF-8 while the run draws, and
// what it was when the process ends.
#include <io.h>
#include <windows.h>

#include <cstdlib>

#include "common/terminal.h"

namespace bbs {
namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

UINT code_page_before = 0;

extern "C" void RestoreCodePage() { SetConsoleOutputCP(code_page_before); }

}  // namespace

bool IsTerminalStream(int fd) {
  const HANDLE handle = HandleOf(fd);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return false;
  const DWORD wanted = mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  if (wanted != mode && !SetConsoleMode(handle, wanted)) return false;
  if (code_page_before == 0) {
    code_page_before = GetConsoleOutputCP();
    if (code_page_before != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreCodePage);
  }
  return true;
}

// The console window's size; 80 x 25 when it cannot be told.
TerminalSize TerminalDisplay::QuerySize() const {
  CONSOLE_SCREEN_BUFFER_INFO information{};
  if (!GetConsoleScreenBufferInfo(HandleOf(fd_), &information)) return {};
  const int rows = information.srWindow.Bottom - information.srWindow.Top + 1;
  const int columns = information.srWindow.Right - information.srWindow.Left + 1;
  if (rows <= 0 || columns <= 0) return {};
  return {rows, columns};
}

void WriteToTerminal(int fd, std::string_view bytes) {
  const HANDLE handle = HandleOf(fd);
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 16));
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return;
    bytes.remove_prefix(written);
  }
}

}  // namespace bbs
